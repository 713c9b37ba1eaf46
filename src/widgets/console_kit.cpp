/*
 * Draws the parts the console screens share: the top bar, pill and card painters, a pulsing
 * placeholder box, an on/off switch, a pull-to-refresh controller, an empty-state panel and
 * factories for list pages. Most of these widgets paint themselves with QPainter in paintEvent,
 * taking colours either from ThemeService::theme() at paint time or from fixed console colours.
 * Paint::card keeps one cache of rendered cards shared by every caller in the process.
 * PullToRefresh only watches a scroll area's events and emits refreshRequested; the owner shows
 * and hides the spinner through setRefreshing.
 */
#include "widgets/console_kit.h"

#include "services/theme_service.h"

#include <QCache>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// Fixed console colour used by unthemed app bars and by the spinner page.
const QColor kConsoleBlue(0x1A, 0x3C, 0x8F);
}

// The title is painted rather than held in a label, so setTitle only stores the text and repaints.
AppBar::AppBar(const QString &title, bool themed, QWidget *parent)
    : ThemedWidget(parent)
    , m_title(title)
    , m_themed(themed) {
    setFixedHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QAbstractButton *AppBar::setLeading(const QString &icon) {
    // Replaces any earlier leading button (deleting a null pointer does nothing); the object name
    // depends on the icon: "menu" gives menuButton, anything else backButton.
    delete m_leading;
    m_leading = new RoundIconButton(icon, Qt::white, this);
    m_leading->setObjectName(icon == QLatin1String("menu") ? QStringLiteral("menuButton")
                                                           : QStringLiteral("backButton"));
    place();
    return m_leading;
}

QAbstractButton *AppBar::addAction(const QString &icon, const QString &tip) {
    auto *button = new RoundIconButton(icon, Qt::white, this);
    button->setToolTip(tip);
    // The object name is the icon name plus "Button", so two actions with the same icon share a
    // name.
    button->setObjectName(icon + QStringLiteral("Button"));
    m_actions.append(button);
    place();
    return button;
}

void AppBar::setTitle(const QString &title) {
    m_title = title;
    update();
}

// Leading button 6 px from the left edge; actions packed right to left from 6 px short of the
// right edge, 44 px each, all centred vertically. Example: width 440 and two actions puts the last
// at x 390 and the first at x 346; with the fixed height of 56 each sits at y 6.
void AppBar::place() {
    if (m_leading)
        m_leading->move(6, (height() - 44) / 2);
    int x = width() - 6;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        x -= 44;
        (*it)->move(x, (height() - 44) / 2);
    }
}

void AppBar::resizeEvent(QResizeEvent *) {
    place();
}

void AppBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), m_themed ? ThemeService::theme().appBarBackground : kConsoleBlue);
    p.setPen(Qt::white);
    p.setFont(Fonts::poppins(18, QFont::DemiBold));
    // The title box leaves the same margin on both sides, sized for the actions (at least one
    // slot), so the title stays centred in the bar whether or not a leading button exists.
    // Example: two actions give 6 + 88 + 8 = 102 per side, leaving 236 px of a 440 px bar; longer
    // titles are cut with an ellipsis.
    const int side = 6 + 44 * std::max<int>(1, int(m_actions.size())) + 8;
    p.drawText(QRect(side, 0, width() - 2 * side, height()), Qt::AlignCenter,
               QFontMetrics(p.font()).elidedText(m_title, Qt::ElideRight, width() - 2 * side));
}

namespace Paint {

// The anchor is the pill's top-left corner unless align asks for right or horizontal centre, and
// its top unless it asks for vertical centre. The corner radius is half the height, so the ends
// are fully round. A zero alpha skips the fill or the border; an invalid textColor draws the text
// in the pill colour. Returns the rectangle drawn, so callers can place the next item after it.
QRectF pill(QPainter &p, const QPointF &anchor, Qt::Alignment align, const QString &text, const QFont &font,
            const QColor &color, double fillAlpha, double borderAlpha, QMarginsF padding,
            const QColor &textColor) {
    const QFontMetricsF fm(font);
    const QSizeF size(fm.horizontalAdvance(text) + padding.left() + padding.right(),
                      fm.height() + padding.top() + padding.bottom());
    QPointF topLeft = anchor;
    if (align & Qt::AlignRight)
        topLeft.rx() -= size.width();
    else if (align & Qt::AlignHCenter)
        topLeft.rx() -= size.width() / 2;
    if (align & Qt::AlignVCenter)
        topLeft.ry() -= size.height() / 2;
    const QRectF r(topLeft, size);
    // Saves and restores the painter, so the caller's pen, font and hints are untouched
    // afterwards.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    if (fillAlpha > 0)
        p.fillPath(path, withAlpha(color, fillAlpha));
    if (borderAlpha > 0)
        p.strokePath(path, QPen(withAlpha(color, borderAlpha), 1));
    p.setPen(textColor.isValid() ? textColor : color);
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
    return r;
}

namespace {

// Shadow layers for i = 1..4 spread at most 3 px left and right, 1 px above and 5 px below the
// card; alpha falls with i, e.g. shadowAlpha 0.07 gives 255 × 0.07 / 2 = 8 for the first layer and
// 3 for the last.
void paintCard(QPainter &p, const QRectF &rect, double radius, const QBrush &fill, double shadowAlpha) {
    // A cheap soft shadow: a few widening, fading rounded outlines under the card.
    for (int i = 1; i <= 4; ++i) {
        QPainterPath shadow;
        shadow.addRoundedRect(rect.adjusted(-i + 1, -i + 3, i - 1, i + 1), radius + i, radius + i);
        p.fillPath(shadow, QColor(15, 23, 42, int(255 * shadowAlpha / (i + 1))));
    }
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    p.fillPath(path, fill);
}

} // namespace

// Solid cards up to 2000 px wide and high come from a pixmap cache; gradient or texture brushes
// and larger cards are painted directly each time.
void card(QPainter &p, const QRectF &rect, double radius, const QBrush &fill, double shadowAlpha) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (fill.style() != Qt::SolidPattern || rect.width() > 2000 || rect.height() > 2000) {
        paintCard(p, rect, radius, fill, shadowAlpha);
        p.restore();
        return;
    }
    // Long lists paint the same card over and over: keep the rendered card, shadow included.
    static QCache<QString, QPixmap> cache(64);
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The key holds everything that changes the pixels: size, radius, fill colour, shadow opacity
    // and device pixel ratio. Position is not in it, so the same card at another place reuses the
    // pixmap.
    const QString key = QStringLiteral("%1x%2 r%3 %4 a%5 d%6")
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(radius)
                            .arg(fill.color().rgba())
                            .arg(shadowAlpha)
                            .arg(dpr);
    QPixmap *pixmap = cache.object(key);
    if (pixmap == nullptr) {
        // The card is drawn 6 px in from each edge of a pixmap 12 px larger than the card, which
        // holds the shadow's largest spread of 5 px below and 3 px at the sides.
        const QRectF local(6, 6, rect.width(), rect.height());
        // Allocated in device pixels and tagged with the ratio, so it draws crisp on high-density
        // screens at its logical size.
        auto *rendered = new QPixmap((QSizeF(rect.width() + 12, rect.height() + 12) * dpr).toSize());
        rendered->setDevicePixelRatio(dpr);
        rendered->fill(Qt::transparent);
        QPainter cp(rendered);
        cp.setRenderHint(QPainter::Antialiasing);
        paintCard(cp, local, radius, fill, shadowAlpha);
        cp.end();
        cache.insert(key, rendered);
        pixmap = rendered;
    }
    // Shifting back by the 6 px margin lines the cached card up with the requested rectangle.
    p.drawPixmap(rect.topLeft() - QPointF(6, 6), *pixmap);
    p.restore();
}

} // namespace Paint

// Breathes by turning the opacity animation around each time it finishes and starting it again, so
// it runs 0.4 → 1.0 → 0.4 without end while shown.
ShimmerBox::ShimmerBox(QWidget *parent)
    : QWidget(parent) {
    m_anim.setDuration(1200);
    m_anim.setStartValue(0.4);
    m_anim.setEndValue(1.0);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toDouble();
        update();
    });
    connect(&m_anim, &QVariantAnimation::finished, this, [this] {
        m_anim.setDirection(m_anim.direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                              : QAbstractAnimation::Forward);
        m_anim.start();
    });
}

void ShimmerBox::showEvent(QShowEvent *) {
    // Starts only when not already running; after a hide and show it carries on in whatever
    // direction it last had.
    if (m_anim.state() != QAbstractAnimation::Running)
        m_anim.start();
}

void ShimmerBox::hideEvent(QHideEvent *) {
    // Stopping while hidden keeps the animation from repainting a widget nobody sees.
    m_anim.stop();
}

void ShimmerBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(path, QColor(0xEE, 0xEE, 0xEE));
}

// Checkable, so a click flips isChecked; the painted state follows it and repaints on theme
// changes.
Switch::Switch(QWidget *parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(48, 28);
    connect(&ThemeService::instance(), &ThemeService::themeChanged, this, qOverload<>(&QWidget::update));
}

void Switch::paintEvent(QPaintEvent *) {
    const Theme &t = ThemeService::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track is 44 × 20 inside the 48 × 28 widget. The knob is 24 px across, 2 px wider than
    // the track on each side: unchecked it spans x 0 to 24, checked x 24 to 48, both at y 2.
    const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
    QPainterPath path;
    path.addRoundedRect(track, track.height() / 2, track.height() / 2);
    p.fillPath(path,
               isChecked() ? t.primary : (t.dark ? QColor(0x33, 0x41, 0x55) : QColor(0xCB, 0xD5, 0xE1)));
    const double d = track.height() + 4;
    const double x = isChecked() ? track.right() - d + 2 : track.left() - 2;
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0, 0, 0, 30), 1));
    p.drawEllipse(QRectF(x, (height() - d) / 2, d, d));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Paint::withAlpha(t.primary, 0.5), 2));
        p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 13, 13);
    }
}

// The controller is a child of the area and is deleted with it. It watches both the area (for
// resizes) and its viewport, where the wheel and mouse events land.
PullToRefresh::PullToRefresh(QAbstractScrollArea *area, QColor color)
    : QObject(area)
    , m_area(area)
    , m_spinner(new Spinner(28, color, area)) {
    m_spinner->hide();
    area->viewport()->installEventFilter(this);
    area->installEventFilter(this);
    // Anywhere in the window while this page is shown: a covered screen is hidden, so its shortcut sleeps.
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), area);
    // Window context makes F5 work without focus inside the list.
    f5->setContext(Qt::WindowShortcut);
    connect(f5, &QShortcut::activated, this, &PullToRefresh::trigger);
}

void PullToRefresh::setRefreshing(bool refreshing) {
    // Re-centres the spinner each time, since the area may have been resized while it was hidden;
    // raise keeps it above the viewport.
    m_refreshing = refreshing;
    m_spinner->move((m_area->width() - m_spinner->width()) / 2, 12);
    m_spinner->setVisible(refreshing);
    m_spinner->raise();
}

void PullToRefresh::trigger() {
    // Clearing the pull total makes the next pull start from zero.
    m_pull = 0;
    Q_EMIT refreshRequested();
}

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event) {
    // Measured on every event, before it is handled, so each event is judged against the scroll
    // position it arrived at.
    const bool atTop = m_area->verticalScrollBar()->value() <= m_area->verticalScrollBar()->minimum();
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Mouse wheels report angle deltas (commonly 120 per notch); touchpads report pixels,
        // doubled here. Upward at the top of the page, three notches or 180 touchpad pixels reach
        // the 360 that triggers a refresh.
        const int dy = wheel->pixelDelta().isNull() ? wheel->angleDelta().y() : wheel->pixelDelta().y() * 2;
        if (atTop && dy > 0) {
            // Scrolling up against the top of the page is a pull.
            m_pull += dy;
            if (m_pull >= 360)
                trigger();
        } else {
            m_pull = 0;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A drag only counts when it starts with the left button while the page is at its top.
        m_dragging = atTop && mouse->button() == Qt::LeftButton;
        m_dragStartY = mouse->position().y();
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Releasing more than 80 px below the press point triggers a refresh; any release ends the
        // drag.
        if (m_dragging && mouse->position().y() - m_dragStartY > 80)
            trigger();
        m_dragging = false;
        break;
    }
    case QEvent::Resize:
        if (watched == m_area)
            m_spinner->move((m_area->width() - m_spinner->width()) / 2, 12);
        break;
    default:
        break;
    }
    // Never consumes the event, so the scroll area still scrolls and clicks as usual.
    return false;
}

EmptyStatePanel::EmptyStatePanel(QString icon, QString title, QString text, double circle, QWidget *parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
    , m_title(std::move(title))
    , m_text(std::move(text))
    , m_circle(circle) {
}

void EmptyStatePanel::paintEvent(QPaintEvent *) {
    const QColor primary(0x1A, 0x3C, 0x8F);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle's top is 90 px above the middle, centred horizontally; the title sits 16 px below
    // the circle and the text 46 px below it. Example: height 600 and circle 80 give a circle from
    // y 210 to 290, title at 306, text at 336.
    const double top = height() / 2.0 - 90;
    const QRectF c(width() / 2.0 - m_circle / 2, top, m_circle, m_circle);
    p.setPen(Qt::NoPen);
    p.setBrush(Paint::withAlpha(primary, 0.06));
    p.drawEllipse(c);
    Paint::icon(p, c, m_icon, primary, m_circle / 2);
    p.setPen(QColor(0x1A, 0x1A, 0x2E));
    // Circles wider than 75 px get a 16 pt title, smaller ones 15 pt.
    p.setFont(Fonts::poppins(m_circle > 75 ? 16 : 15, QFont::DemiBold));
    p.drawText(QRectF(0, c.bottom() + 16, width(), 24), Qt::AlignCenter, m_title);
    p.setPen(QColor(0x64, 0x74, 0x8B));
    p.setFont(Fonts::poppins(13));
    // The text wraps inside a box 24 px in from each side and 44 px high.
    p.drawText(QRectF(24, c.bottom() + 46, width() - 48, 44), Qt::AlignHCenter | Qt::AlignTop, m_text);
}

// A 1 px line that fills its background from the palette's Window colour, so it shows without a
// paintEvent.
QWidget *makeHairline(QWidget *parent) {
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, QColor(0xE2, 0xE8, 0xF0));
    line->setPalette(pal);
    return line;
}

QWidget *makeSpinnerPage() {
    // Has no parent: whoever takes the page owns it.
    auto *page = new QWidget();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new Spinner(32, kConsoleBlue), 0, Qt::AlignCenter);
    return page;
}

PaddedListView *makeCardList(QAbstractItemModel *model, QAbstractItemDelegate *delegate,
                             const QString &name) {
    auto *list = new PaddedListView();
    list->setObjectName(name);
    list->setModel(model);
    // The list owns the delegate and deletes it with itself; the model is not reparented and stays
    // with the caller.
    delegate->setParent(list);
    list->setItemDelegate(delegate);
    // Every card has the same height, so a relayout never measures the rows one by one.
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Per-pixel scrolling keeps the scroll bar at its minimum only when the page is truly at its
    // top, which is what PullToRefresh checks.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, QColor(0xF5, 0xF7, 0xFA));
    pal.setColor(QPalette::Window, QColor(0xF5, 0xF7, 0xFA));
    list->setPalette(pal);
    return list;
}
