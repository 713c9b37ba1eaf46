#pragma once

#include "widgets/kit.h"

#include <QScrollArea>
#include <QVBoxLayout>

// The header band of the configuration and sign-in screens: a dark-blue diagonal gradient with an
// icon in a translucent circle, a title and a subtitle, shrinking to fit its height.
class HeroHeader : public GradientBand {
    Q_OBJECT
public:
    HeroHeader(const QString &icon, const QString &title, const QString &subtitle, QWidget *parent = nullptr);
    void setCompact(bool compact);
    // Sizes: icon, circle, title, subtitle, gap.
    struct Sizes {
        double icon, circle, title, subtitle, gap;
    };
    Sizes sizes() const;
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_icon, m_title, m_subtitle;
    bool m_compact = false;
};

// A surface panel with rounded top corners whose content scrolls when the window is too short; the
// content column is at most 560 wide and centred.
struct ScrollPanel {
    Panel *panel;
    QScrollArea *scroll;
    QVBoxLayout *column;
};
ScrollPanel makeScrollPanel(QWidget *parent);
