/*
 * Paints the dashboard's panels as custom widgets. These are a gradient header with greeting,
 * date, site line, clock and status badge; a two-by-two statistics grid and its shimmer skeleton;
 * a personal attendance card; a row of four action buttons; a recent-activity list; and a
 * five-slot bottom bar. Each widget keeps its inputs in members whose setter calls update(), and
 * paintEvent draws from them using the Paint and Fonts helpers and the ConsoleRules text. The
 * statistics grid and the skeleton share gridHeight and gridCell, so they take the same size. Taps
 * reach the caller through std::function callbacks.
 */
#include "screens/dashboard_panels.h"

#include "screens/console_rules.h"
#include "utils/time_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace ConsoleRules;

namespace {

QFont pfont(double size, QFont::Weight w = QFont::Normal) {
    return Fonts::poppins(size, w);
}

// A text scaled down to fit a width, centred in a rect.
void fitText(QPainter &p, const QRectF &r, const QString &text, QFont f) {
    // The pixel size shrinks in proportion to the overflow, never below 8. A text 200 wide in a
    // 100-wide rect at 30px becomes 15px.
    const double w = QFontMetricsF(f).horizontalAdvance(text);
    // Checking w > 0 keeps the scaling from dividing by zero.
    if (w > r.width() && w > 0)
        f.setPixelSize(std::max(8, int(f.pixelSize() * r.width() / w)));
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, text);
}

// These are the gap between cells and the width-to-height ratio of each cell, shared by both
// statistics grids.
const int kGridSpacing = 12;
const double kCellRatio = 1.28;

int gridHeight(int w) {
    // The height is two rows of cells plus one gap. For w = 292 each cell is 140 wide and 140 /
    // 1.28 = 109.375 high, so the result is ceil(218.75 + 12) = 231.
    const double cellW = (w - kGridSpacing) / 2.0;
    return int(std::ceil(cellW / kCellRatio * 2 + kGridSpacing));
}

QRectF gridCell(const QRect &area, int i) {
    const double cellW = (area.width() - kGridSpacing) / 2.0;
    const double cellH = cellW / kCellRatio;
    // Cells 0 and 1 form the top row and 2 and 3 the bottom row. The area's origin is not added,
    // so callers pass rect().
    return {(i % 2) * (cellW + kGridSpacing), (i / 2) * (cellH + kGridSpacing), cellW, cellH};
}

} // namespace

// --- HeaderCard -------------------------------------------------------------------------------------------

HeaderCard::HeaderCard(QWidget *parent)
    : QWidget(parent) {
    setMinimumHeight(128);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HeaderCard::setInputs(const Inputs &inputs) {
    m_in = inputs;
    update();
}

void HeaderCard::tick(const QDateTime &now) {
    // The greeting and date are captured before and after the new time. The whole card is
    // repainted only when either one changes; otherwise only the clock area is redrawn. The clock
    // text is always rebuilt from now, replacing what setInputs gave.
    const QString greetBefore = greet();
    const QString dateBefore = dateLabel();
    m_now = now;
    m_in.clockText = TimeFormat::clock12(now.time());
    if (greet() != greetBefore || dateLabel() != dateBefore)
        update();
    else
        update(clockRect());
}

QString HeaderCard::greet() const {
    return TimeFormat::greeting(m_now.time().hour());
}

QString HeaderCard::displayName() const {
    return m_in.admin && !m_in.admin->username.isEmpty() ? m_in.admin->username : QStringLiteral("User");
}

QString HeaderCard::dateLabel() const {
    return TimeFormat::shortDateLabel(m_now.date());
}

QString HeaderCard::companyMeta() const {
    return ConsoleRules::companyMeta(m_in.companyName, m_in.comId, m_in.locationName, m_in.locId);
}

QString HeaderCard::badgeText() const {
    return statusBadge(m_in.loading, m_in.latestRecord).text;
}

QRect HeaderCard::clockRect() const {
    // This is a 130x36 box 20px in from the right edge. paintEvent draws the clock here, so tick
    // can repaint just this area.
    return QRect(width() - 20 - 130, 16, 130, 36);
}

void HeaderCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bottom 6px of the widget are left outside the card.
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -6);
    QLinearGradient g(card.topLeft(), card.bottomRight());
    g.setColorAt(0, Colors::primary);
    g.setColorAt(1, Colors::blue2);
    Paint::card(p, card, 20, g, 0.18);

    const double right = 130;
    // The text column ends 8px short of the 130px clock column on the right.
    const QRectF text(20, 20, card.width() - 40 - right - 8, card.height() - 40);
    p.setPen(Qt::white);
    p.setFont(pfont(16, QFont::DemiBold));
    const QString hello = greet() + QStringLiteral(", ") + displayName();
    // The greeting stays on one line, cut with an ellipsis to the column width.
    p.drawText(QRectF(text.left(), text.top(), text.width(), 26), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(hello, Qt::ElideRight, int(text.width())));
    p.setPen(QColor(255, 255, 255, 204));
    p.setFont(pfont(12));
    p.drawText(QRectF(text.left(), text.top() + 28, text.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
               dateLabel());
    p.setPen(QColor(255, 255, 255, 153));
    p.setFont(pfont(11));
    p.drawText(QRectF(text.left(), text.top() + 48, text.width(), text.height() - 48),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, companyMeta());

    p.setPen(Qt::white);
    p.setFont(pfont(22, QFont::Bold));
    p.drawText(clockRect(), Qt::AlignRight | Qt::AlignVCenter, m_in.clockText);
    const Badge badge = statusBadge(m_in.loading, m_in.latestRecord);
    // The badge hangs 8px below the clock, right-aligned 20px inside the card.
    Paint::pill(p, QPointF(card.width() - 20, clockRect().bottom() + 8), Qt::AlignRight | Qt::AlignTop,
                badge.text, pfont(10, QFont::DemiBold), badge.color, 0.25, 0.5, QMarginsF(10, 3, 10, 3),
                Qt::white);
}

// --- Stats ----------------------------------------------------------------------------------------------

QuickStatsGrid::QuickStatsGrid(QWidget *parent)
    : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets layouts ask gridHeight, so the grid keeps its cell ratio as it widens.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void QuickStatsGrid::setStats(const std::optional<DashboardStats> &stats) {
    m_stats = stats;
    update();
}

QList<qint64> QuickStatsGrid::values() const {
    // Placeholders stand in whenever there are no statistics; "On Leave" is always 5.
    if (!m_stats)
        return {142, 18, 7, 5};
    return {m_stats->present, m_stats->absent, m_stats->late, 5};
}

int QuickStatsGrid::heightForWidth(int w) const {
    return gridHeight(w);
}

void QuickStatsGrid::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const struct {
        const char *label;
        QColor color;
        const char *icon;
    } items[] = {{"Present", Colors::green, "check_circle"},
                 {"Absent", Colors::red, "cancel"},
                 {"Late", Colors::orange, "schedule"},
                 {"On Leave", Colors::cyan, "beach_access"}};
    const auto vals = values();
    // The four items match values() in order: present, absent, late, on leave.
    for (int i = 0; i < 4; ++i) {
        const QRectF cell = gridCell(rect(), i);
        const QColor c = items[i].color;
        QLinearGradient g(cell.topLeft(), cell.bottomRight());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, Paint::withAlpha(c, 0.08));
        // The white card is drawn first, then the same rounded shape is filled with the
        // white-to-tinted gradient and outlined in the item colour.
        Paint::card(p, cell, 16, Qt::white, 0.05);
        QPainterPath path;
        path.addRoundedRect(cell, 16, 16);
        p.fillPath(path, g);
        p.strokePath(path, QPen(Paint::withAlpha(c, 0.2), 1));
        // This is the height of the icon, number and label stack, used to centre the stack
        // vertically in the cell.
        const double contentH = 38 + 6 + 38 + 18;
        double y = cell.top() + (cell.height() - contentH) / 2;
        const QRectF iconBox(cell.center().x() - 19, y, 38, 38);
        QPainterPath box;
        box.addRoundedRect(iconBox, 10, 10);
        p.fillPath(box, Paint::withAlpha(c, 0.14));
        p.strokePath(box, QPen(Paint::withAlpha(c, 0.28), 1));
        Paint::icon(p, iconBox, QString::fromLatin1(items[i].icon), c, 20);
        y += 38 + 4;
        p.setPen(c);
        // fitText shrinks the 30px count when it is too wide for the cell.
        fitText(p, QRectF(cell.left() + 12, y, cell.width() - 24, 40), QString::number(vals[i]),
                pfont(30, QFont::Bold));
        y += 40;
        p.setPen(Colors::grey);
        fitText(p, QRectF(cell.left() + 12, y, cell.width() - 24, 18), QString::fromLatin1(items[i].label),
                pfont(12, QFont::Medium));
    }
}

StatsSkeletonGrid::StatsSkeletonGrid(QWidget *parent)
    : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // One shimmer box is created for each grid cell.
    for (int i = 0; i < 4; ++i)
        m_boxes.append(new ShimmerBox(this));
}

int StatsSkeletonGrid::heightForWidth(int w) const {
    return gridHeight(w);
}

void StatsSkeletonGrid::resizeEvent(QResizeEvent *) {
    for (int i = 0; i < 4; ++i)
        m_boxes[i]->setGeometry(gridCell(rect(), i).toRect().adjusted(8, 8, -8, -8));
}

void StatsSkeletonGrid::paintEvent(QPaintEvent *) {
    QPainter p(this);
    for (int i = 0; i < 4; ++i)
        Paint::card(p, gridCell(rect(), i), 16, Qt::white, 0.05);
}

// --- My attendance --------------------------------------------------------------------------------------

MyAttendanceCard::MyAttendanceCard(QWidget *parent)
    : QWidget(parent) {
    setFixedHeight(150);
}

void MyAttendanceCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -4);
    Paint::card(p, card, 16, Qt::white);
    const QRectF in = card.adjusted(18, 18, -18, -18);
    // Time chips and the line between them.
    p.setPen(Colors::grey);
    p.setFont(pfont(11));
    p.drawText(QRectF(in.left(), in.top(), in.width() / 2, 16), Qt::AlignLeft, QStringLiteral("Check-in"));
    p.drawText(QRectF(in.center().x(), in.top(), in.width() / 2, 16), Qt::AlignRight,
               QStringLiteral("Check-out"));
    p.setFont(pfont(16, QFont::Bold));
    p.setPen(Colors::green);
    p.drawText(QRectF(in.left(), in.top() + 16, in.width() / 2, 24), Qt::AlignLeft,
               QStringLiteral("08:45 AM"));
    p.setPen(Colors::primary);
    p.drawText(QRectF(in.center().x(), in.top() + 16, in.width() / 2, 24), Qt::AlignRight,
               QStringLiteral("05:30 PM"));
    p.setPen(QPen(Colors::line, 1));
    // A thin divider splits the check-in and check-out columns.
    p.drawLine(QPointF(in.center().x(), in.top() + 4), QPointF(in.center().x(), in.top() + 36));
    // Working hours and the bar.
    const double y = in.top() + 52;
    p.setPen(Colors::grey);
    p.setFont(pfont(12));
    p.drawText(QRectF(in.left(), y, in.width(), 18), Qt::AlignLeft, QStringLiteral("Working Hours"));
    p.setPen(Colors::dark);
    p.setFont(pfont(12, QFont::DemiBold));
    p.drawText(QRectF(in.left(), y, in.width(), 18), Qt::AlignRight, QStringLiteral("8h 45m / 9h"));
    const QRectF track(in.left(), y + 24, in.width(), 8);
    QPainterPath t;
    t.addRoundedRect(track, 4, 4);
    p.fillPath(t, Colors::line);
    QPainterPath f;
    // The fill fraction is clamped to 0..1 so the bar can never overrun its track. Here it is
    // 35/36 of the width.
    f.addRoundedRect(QRectF(track.left(), track.top(), track.width() * std::clamp(35.0 / 36.0, 0.0, 1.0), 8),
                     4, 4);
    p.fillPath(f, Colors::primary);
    Paint::pill(p, QPointF(in.right(), track.bottom() + 8), Qt::AlignRight | Qt::AlignTop,
                QStringLiteral("ON TIME"), pfont(11, QFont::DemiBold), Colors::green, 0.10, 0,
                QMarginsF(10, 2, 10, 2));
}

// --- Quick actions --------------------------------------------------------------------------------------

ActionButton::ActionButton(const QString &icon, const QString &label, const QColor &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_color(color) {
    // The label is kept as the button's text() and painted under the icon.
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(112);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ActionButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(4, 0, -4, -2);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, Qt::white);
    // Hovering doubles the gradient tint, and focus strengthens the border from 0.22 to 0.6.
    g.setColorAt(1, Paint::withAlpha(m_color, underMouse() ? 0.16 : 0.08));
    Paint::card(p, r, 16, Qt::white, 0.04);
    QPainterPath path;
    path.addRoundedRect(r, 16, 16);
    p.fillPath(path, g);
    p.strokePath(path, QPen(Paint::withAlpha(m_color, hasFocus() ? 0.6 : 0.22), 1));
    const QRectF box(r.center().x() - 22, r.top() + 14, 44, 44);
    QPainterPath b;
    b.addRoundedRect(box, 12, 12);
    p.fillPath(b, Paint::withAlpha(m_color, 0.14));
    p.strokePath(b, QPen(Paint::withAlpha(m_color, 0.28), 1));
    Paint::icon(p, box, m_icon, m_color, 22);
    p.setPen(Colors::dark);
    p.setFont(pfont(12, QFont::DemiBold));
    p.drawText(QRectF(r.left() + 8, box.bottom() + 6, r.width() - 16, r.bottom() - box.bottom() - 10),
               Qt::AlignHCenter | Qt::AlignTop, text());
}

QuickActionsRow::QuickActionsRow(std::function<void()> onMarkAttendance, std::function<void()> onEnrollFace,
                                 std::function<void()> onReports, std::function<void()> onEmployees,
                                 QWidget *parent)
    : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    // Negative side margins of 4 offset the 4px inset each ActionButton paints, so the outer cards
    // line up with the row's edges.
    row->setContentsMargins(-4, 0, -4, 0);
    row->setSpacing(0);
    const struct {
        const char *icon, *label, *name;
        QColor color;
        std::function<void()> onTap;
    } items[] = {{"face", "Mark\nAttendance", "markAttendance", Colors::primary, std::move(onMarkAttendance)},
                 {"person_add", "Enroll\nFace", "enrollFace", Colors::green, std::move(onEnrollFace)},
                 {"bar_chart", "Reports", "reports", Colors::orange, std::move(onReports)},
                 {"badge", "Employees", "employees", Colors::cyan, std::move(onEmployees)}};
    for (const auto &item : items) {
        auto *b = new ActionButton(QString::fromLatin1(item.icon), QString::fromLatin1(item.label),
                                   item.color, this);
        b->setObjectName(QString::fromLatin1(item.name));
        // connect stores a copy of the callback, so the local items array may end with the
        // constructor.
        connect(b, &QAbstractButton::clicked, this, item.onTap);
        row->addWidget(b, 1);
    }
}

// --- Recent activity --------------------------------------------------------------------------------------

namespace {
constexpr int kRowHeight = 64;
}

RecentActivityList::RecentActivityList(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new Spinner(28, Colors::primary, this)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RecentActivityList::setRecords(const QList<AttendanceRecord> &records, bool loading) {
    m_records = records;
    m_loading = loading;
    m_spinner->setVisible(loading);
    // updateGeometry makes the layout ask heightForWidth again now that the record count or the
    // loading flag has changed.
    updateGeometry();
    update();
}

int RecentActivityList::heightForWidth(int) const {
    // While loading, the height leaves room for the 28px spinner placed 28px down. An empty list
    // is 66px tall. Otherwise it is one 64px row per record plus 6, so three records give 198.
    if (m_loading)
        return 28 + 28 + 28 + 6;
    if (m_records.isEmpty())
        return 20 + 20 + 20 + 6;
    return int(m_records.size()) * kRowHeight + 6;
}

void RecentActivityList::resizeEvent(QResizeEvent *) {
    // The spinner is centred horizontally, 28px from the top.
    m_spinner->move((width() - m_spinner->width()) / 2, 28);
}

void RecentActivityList::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -6);
    Paint::card(p, card, 16, Qt::white);
    // While loading, only the empty card is painted and the spinner child shows on top of it.
    if (m_loading)
        return;
    if (m_records.isEmpty()) {
        p.setPen(Colors::grey);
        p.setFont(pfont(13));
        p.drawText(card, Qt::AlignCenter, QStringLiteral("No recent attendance activity for today."));
        return;
    }
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        const AttendanceRecord &r = m_records[i];
        const QRectF row(card.left(), card.top() + i * kRowHeight, card.width(), kRowHeight);
        const QRectF avatar(row.left() + 16, row.center().y() - 20, 40, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(Paint::withAlpha(Colors::primary, 0.10));
        p.drawEllipse(avatar);
        p.setPen(Colors::primary);
        p.setFont(pfont(15, QFont::Bold));
        p.drawText(avatar, Qt::AlignCenter, initial(r.empPrintname, false));
        const QString status = activityStatus(r);
        // Any status other than Present, that is Late or Absent, is shown in orange.
        const QColor statusColor = status == QLatin1String("Present") ? Colors::green : Colors::orange;
        const QRectF pill =
            Paint::pill(p, QPointF(row.right() - 16, row.center().y()), Qt::AlignRight | Qt::AlignVCenter,
                        status, pfont(11, QFont::DemiBold), statusColor, 0.10, 0, QMarginsF(10, 3, 10, 3));
        const double textLeft = avatar.right() + 12;
        // The pill is painted first because the name's width runs from the avatar to 8px before
        // the pill's left edge.
        const double textWidth = pill.left() - 8 - textLeft;
        p.setPen(Colors::dark);
        p.setFont(pfont(13, QFont::DemiBold));
        p.drawText(QRectF(textLeft, row.top() + 12, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(r.empPrintname, Qt::ElideRight, int(textWidth)));
        p.setPen(Colors::grey);
        p.setFont(pfont(11));
        p.drawText(QRectF(textLeft, row.top() + 33, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   formatActivityTime(r));
        // Separators go between rows only and start at x = 56, the avatar's right edge.
        if (i + 1 < m_records.size()) {
            p.setPen(QPen(Colors::line, 1));
            p.drawLine(QPointF(row.left() + 56, row.bottom()), QPointF(row.right() - 16, row.bottom()));
        }
    }
}

QWidget *makeSectionTitle(const QString &title, QWidget *parent) {
    // The label is parented to parent, which then owns it. The caller still has to add it to a
    // layout.
    auto *label = new QLabel(title, parent);
    label->setFont(pfont(16, QFont::DemiBold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Colors::dark);
    label->setPalette(pal);
    return label;
}

// --- Bottom navigation ------------------------------------------------------------------------------------

AppBottomNav::AppBottomNav(std::function<void(int)> onTap, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap)) {
    setFixedHeight(72);
    setCursor(Qt::PointingHandCursor);
}

void AppBottomNav::setCurrentIndex(int index) {
    m_current = index;
    update();
}

QRect AppBottomNav::slotRect(int index) const {
    // The bar is split into five equal slots below an 8px top strip.
    const double w = width() / 5.0;
    return QRect(int(index * w), 8, int(w), height() - 8);
}

void AppBottomNav::mousePressEvent(QMouseEvent *e) {
    // Taking the press is what makes the release come here.
    e->setAccepted(e->button() == Qt::LeftButton);
}

void AppBottomNav::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton)
        return;
    // A release outside every slot does nothing. The centre slot also reports its index, 2.
    for (int i = 0; i < 5; ++i) {
        if (slotRect(i).contains(e->position().toPoint())) {
            m_onTap(i);
            return;
        }
    }
}

void AppBottomNav::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Eight 1px lines with alpha 0 to 21 form a shadow that darkens toward the white bar.
    for (int i = 0; i < 8; ++i)
        p.fillRect(QRect(0, i, width(), 1), QColor(15, 23, 42, 3 * i));
    p.fillRect(QRect(0, 8, width(), height() - 8), Qt::white);
    const struct {
        const char *icon, *label;
    } items[] = {{"home", "Home"},
                 {"calendar_today", "Attendance"},
                 {"", ""},
                 {"bar_chart", "Reports"},
                 {"settings", "Settings"}};
    for (int i = 0; i < 5; ++i) {
        const QRect slot = slotRect(i);
        // Slot 2 has no icon or label. It is drawn instead as a raised scan button with four halo
        // rings, offset 3px down, whose alpha falls from 15 to 6.
        if (i == 2) {
            const QRectF circle(slot.center().x() - 25, slot.center().y() - 25, 50, 50);
            for (int s = 1; s <= 4; ++s) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x1A, 0x3C, 0x8F, 18 - s * 3));
                p.drawEllipse(circle.adjusted(-s, -s + 3, s, s + 3));
            }
            QLinearGradient g(circle.topLeft(), circle.bottomRight());
            g.setColorAt(0, Colors::primary);
            g.setColorAt(1, Colors::cyan);
            p.setBrush(g);
            p.drawEllipse(circle);
            Paint::icon(p, circle, QStringLiteral("qr_code_scanner"), Qt::white, 24);
            continue;
        }
        // Only the side slots can show as selected; the centre button never changes colour.
        const bool selected = i == m_current;
        const QColor c = selected ? Colors::primary : Colors::grey;
        Paint::icon(p, QRectF(slot.left(), slot.top() + 8, slot.width(), 26),
                    QString::fromLatin1(items[i].icon), c, 22);
        p.setPen(c);
        p.setFont(pfont(10, selected ? QFont::DemiBold : QFont::Normal));
        p.drawText(QRectF(slot.left(), slot.top() + 36, slot.width(), 16), Qt::AlignCenter,
                   QString::fromLatin1(items[i].label));
    }
}
