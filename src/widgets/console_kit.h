#pragma once

#include "widgets/kit.h"

#include <QAbstractButton>
#include <QListView>
#include <QScrollArea>
#include <QVariantAnimation>

// The top bar of the console screens: a back arrow or a menu button, a centred title, actions.
class AppBar : public ThemedWidget {
    Q_OBJECT
public:
    // themed: the theme's bar colour (settings); otherwise the console's fixed primary blue.
    AppBar(const QString &title, bool themed = false, QWidget *parent = nullptr);
    QAbstractButton *setLeading(const QString &icon);
    QAbstractButton *addAction(const QString &icon, const QString &tip);
    void setTitle(const QString &title);
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void place();
    QString m_title;
    bool m_themed;
    QAbstractButton *m_leading = nullptr;
    QList<QAbstractButton *> m_actions;
};

namespace Paint {
// A fully rounded pill with text: fill and border are the colour at the given opacities.
QRectF pill(QPainter &p, const QPointF &anchor, Qt::Alignment align, const QString &text, const QFont &font,
            const QColor &color, double fillAlpha, double borderAlpha, QMarginsF padding,
            const QColor &textColor = {});
// A rounded card with a soft shadow painted under it.
void card(QPainter &p, const QRectF &rect, double radius, const QBrush &fill, double shadowAlpha = 0.07);
} // namespace Paint

// A grey rounded box whose opacity breathes between 0.4 and 1.0 (1200 ms each way) while shown.
class ShimmerBox : public QWidget {
    Q_OBJECT
public:
    explicit ShimmerBox(QWidget *parent = nullptr);
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QVariantAnimation m_anim;
    double m_opacity = 0.4;
};

// An on/off switch painted in the theme's colours.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {48, 28}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

// Pull-to-refresh for a scroll area, also with a mouse or touchpad: dragging the page down, or
// scrolling up past its top, runs the action; F5 does too. While the action runs a spinner shows
// at the top of the page.
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    PullToRefresh(QAbstractScrollArea *area, QColor color);
    void setRefreshing(bool refreshing);
    bool isRefreshing() const { return m_refreshing; }

Q_SIGNALS:
    void refreshRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void trigger();
    QAbstractScrollArea *m_area;
    Spinner *m_spinner;
    bool m_refreshing = false;
    double m_pull = 0;
    bool m_dragging = false;
    double m_dragStartY = 0;
};

// A centred empty state: an icon in a pale circle, a title and a line or two of text.
class EmptyStatePanel : public QWidget {
    Q_OBJECT
public:
    EmptyStatePanel(QString icon, QString title, QString text, double circle, QWidget *parent = nullptr);
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_icon, m_title, m_text;
    double m_circle;
};

// A list view with room above its first and below its last item.
class PaddedListView : public QListView {
    Q_OBJECT
public:
    explicit PaddedListView(QWidget *parent = nullptr)
        : QListView(parent) {
        setViewportMargins(0, 16, 0, 6);
    }
};

// The parts the console's list screens share: a 1-pixel line in the console's line colour, a page
// holding only a centred spinner, and a list of painted cards on the console's page colour.
QWidget *makeHairline(QWidget *parent);
QWidget *makeSpinnerPage();
PaddedListView *makeCardList(QAbstractItemModel *model, QAbstractItemDelegate *delegate, const QString &name);
