#pragma once

#include "models/admin_user.h"

#include <QMap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class Screen;

// The console's navigation drawer: 80 % of the width, sliding in over a scrim from the leading edge.
// A click on the scrim or Escape closes it.
class AppDrawer : public QWidget {
    Q_OBJECT
public:
    static AppDrawer *open(Screen *host);
    void dismiss();

    struct Header {
        QString displayName, initial, role, companyName, locationName, comId, locId;
    };
    // The header's values from what the store holds (no administrator and an empty map on failure).
    static Header headerFrom(const std::optional<AdminUser> &admin, const QMap<QString, QString> &config);
    const Header &header() const { return m_header; }
    QWidget *panel() const { return m_panel; }

    // Opens a screen on top of the host after closing the drawer.
    void go(Screen *screen);
    void logout();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    explicit AppDrawer(Screen *host);
    void build();

    QPointer<Screen> m_host;
    Header m_header;
    QWidget *m_panel = nullptr;
    QVariantAnimation m_slide;
    double m_progress = 0;
    bool m_closing = false;
};
