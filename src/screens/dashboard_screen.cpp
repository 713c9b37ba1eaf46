/*
 * Builds the administrator dashboard and keeps it in step with one State value. The constructor
 * assembles a scrolling page of panels under an app bar, then calls rebuild, which copies State
 * into every panel; State changes reach the panels only through rebuild. loadStats fetches stats,
 * today's attendance, the admin and the site config, fills State and clears loading, and runs on
 * first show and on pull-to-refresh. A one-second timer, started on first show, ticks the header
 * clock, while bottom-nav taps and quick actions route through onNavTap, openFaceScan and the
 * navigator.
 */
#include "screens/dashboard_screen.h"

#include "screens/app_drawer.h"
#include "screens/console_rules.h"
#include "screens/dashboard_panels.h"
#include "screens/employees_screen.h"
#include "screens/enroll_screen.h"
#include "screens/report_screen.h"
#include "screens/settings_screen.h"
#include "services/api_service.h"
#include "services/config_service.h"
#include "utils/errors.h"
#include "utils/time_format.h"
#include "widgets/console_kit.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace ConsoleRules;

namespace {

// The bell with its cyan dot, and the avatar: shown, without actions.
class BarDecorations : public QWidget {
public:
    // Fixed to 92 by 56: the bell fills x 0 to 44 and the avatar x 50 to 84, leaving 8 pixels;
    // mouse events pass through to the bar beneath, so the icons never take clicks.
    explicit BarDecorations(QWidget *parent)
        : QWidget(parent) {
        setFixedSize(92, 56);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Paint::icon(p, QRectF(0, 6, 44, 44), QStringLiteral("notifications"), Qt::white, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::cyan);
        // The dot sits at (30, 18), over the upper right of the 44-pixel bell box.
        p.drawEllipse(QPointF(30, 18), 4, 4);
        const QRectF avatar(50, 11, 34, 34);
        p.setBrush(QColor(255, 255, 255, 50));
        p.drawEllipse(avatar);
        Paint::icon(p, avatar, QStringLiteral("person"), Qt::white, 20);
    }
};

} // namespace

// Today's date in the form TimeFormat::isoDay gives; loadStats sends it as the attendance day.
QString DashboardScreen::todayDateString() {
    return TimeFormat::isoDay(QDate::currentDate());
}

DashboardScreen::DashboardScreen(QWidget *parent)
    : Screen(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new AppBar(QStringLiteral("Dashboard"), false, this);
    bar->setObjectName(QStringLiteral("appBar"));
    // setLeading returns the menu button so its clicked signal can open the drawer.
    connect(bar->setLeading(QStringLiteral("menu")), &QAbstractButton::clicked, this,
            &DashboardScreen::openDrawer);
    // Parented to the bar and pushed to its right edge by the stretch, 8 pixels in from that edge.
    auto *decorations = new BarDecorations(bar);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 8, 0);
    barLayout->addStretch();
    barLayout->addWidget(decorations);
    layout->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("page"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the page track the viewport width, which the height-for-width
    // panels need; horizontal scrolling is off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget();
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Colors::page);
    page->setPalette(pal);
    // The viewport gets the page colour too, so nothing else shows below a page shorter than the
    // viewport.
    m_scroll->viewport()->setAutoFillBackground(true);
    m_scroll->viewport()->setPalette(pal);
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(20, 20, 20, 24);
    col->setSpacing(12);

    m_header = new HeaderCard(page);
    m_header->setObjectName(QStringLiteral("headerCard"));
    col->addWidget(m_header);
    col->addSpacing(8);
    col->addWidget(makeSectionTitle(QStringLiteral("Quick Stats"), page));
    // Both the skeleton and the real grid sit in the column; rebuild shows exactly one of them
    // according to loading.
    m_skeleton = new StatsSkeletonGrid(page);
    m_stats = new QuickStatsGrid(page);
    m_stats->setObjectName(QStringLiteral("statsGrid"));
    col->addWidget(m_skeleton);
    col->addWidget(m_stats);
    col->addSpacing(8);
    col->addWidget(makeSectionTitle(QStringLiteral("My Attendance Today"), page));
    col->addWidget(new MyAttendanceCard(page));
    col->addSpacing(8);
    col->addWidget(makeSectionTitle(QStringLiteral("Quick Actions"), page));
    // In order: mark attendance only counts a face-scan request; the others push the enrollment,
    // reports and employees screens.
    col->addWidget(new QuickActionsRow([this] { openFaceScan(); },
                                       [this] { navigator()->push(new EnrollScreen()); },
                                       [this] { navigator()->push(new ReportScreen()); },
                                       [this] { navigator()->push(new EmployeesScreen()); }, page));
    col->addSpacing(8);
    auto *recentRow = new QHBoxLayout();
    recentRow->addWidget(makeSectionTitle(QStringLiteral("Recent Activity"), page));
    recentRow->addStretch();
    auto *viewAll = new TextButton(QStringLiteral("View All"), page);
    viewAll->setObjectName(QStringLiteral("viewAll"));
    connect(viewAll, &QAbstractButton::clicked, this, [this] { navigator()->push(new ReportScreen()); });
    recentRow->addWidget(viewAll);
    col->addLayout(recentRow);
    m_activity = new RecentActivityList(page);
    m_activity->setObjectName(QStringLiteral("recentActivity"));
    col->addWidget(m_activity);
    col->addStretch();
    m_scroll->setWidget(page);
    layout->addWidget(m_scroll, 1);

    // A pull turns the indicator on at once and reloads; rebuild turns it off when loading ends.
    m_pull = new PullToRefresh(m_scroll, Colors::primary);
    connect(m_pull, &PullToRefresh::refreshRequested, this, [this] {
        m_pull->setRefreshing(true);
        loadStats();
    });

    m_nav = new AppBottomNav([this](int i) { onNavTap(i); }, this);
    m_nav->setObjectName(QStringLiteral("bottomNav"));
    layout->addWidget(m_nav);

    // The clock is set up here but started only in onFirstShown, so no ticks run before the screen
    // is first shown.
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &DashboardScreen::updateClock);
    // First rebuild with loading still true, so the skeleton shows before any data.
    rebuild();
}

// loadStats is started without being awaited; the clock is painted once at once, then every
// second.
void DashboardScreen::onFirstShown() {
    loadStats();
    updateClock();
    m_clock.start();
}

void DashboardScreen::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Colors::page);
}

void DashboardScreen::resizeEvent(QResizeEvent *e) {
    Screen::resizeEvent(e);
    // The drawer is a direct child overlay and is resized to cover the whole screen; drawer() is
    // null when there is none.
    if (auto *d = drawer())
        d->setGeometry(rect());
}

void DashboardScreen::updateClock() {
    m_header->tick(QDateTime::currentDateTime());
}

// Copies State into every panel, setting everything each time, so it can run any number of times.
// The header takes the first recent record as the latest one, and none when the list is empty.
void DashboardScreen::rebuild() {
    const State &s = m_state;
    HeaderCard::Inputs in;
    in.clockText = TimeFormat::clock12(QTime::currentTime());
    in.admin = s.admin;
    in.companyName = s.siteConfig.value(QStringLiteral("companyName"));
    in.locationName = s.siteConfig.value(QStringLiteral("locationName"));
    // Company and location ids come from the stored config run through siteIdOr with the admin;
    // the flag is true for the company id and false for the location id.
    in.comId = siteIdOr(s.siteConfig.value(QStringLiteral("comId")), s.admin, true);
    in.locId = siteIdOr(s.siteConfig.value(QStringLiteral("locId")), s.admin, false);
    if (!s.recentActivity.isEmpty())
        in.latestRecord = s.recentActivity.first();
    in.loading = s.loading;
    m_header->setInputs(in);
    m_skeleton->setVisible(s.loading);
    m_stats->setVisible(!s.loading);
    m_stats->setStats(s.stats);
    m_activity->setRecords(s.recentActivity, s.loading);
    m_nav->setCurrentIndex(s.navIndex);
    // The pull indicator stays on only while a load runs and it was already on; once loadStats
    // finishes, loading is false and it is cleared, and a load not started by pulling never turns
    // it on.
    m_pull->setRefreshing(s.loading && m_pull->isRefreshing());
}

QCoro::Task<void> DashboardScreen::loadStats() {
    // The screen may be destroyed during an await; after each one, members are touched only once
    // the pointer and isShown have been checked.
    QPointer<DashboardScreen> self(this);
    m_state.loading = true;
    rebuild();
    try {
        // The four reads run together and are applied in one update.
        auto statsTask = ApiService::getStats();
        auto attendanceTask = ApiService::getAttendance(todayDateString());
        const auto admin = ApiService::getLoggedInAdmin();
        const auto config = ConfigService::getAllConfig();
        // Both tasks exist before either is awaited, so the two requests are in flight together.
        const auto stats = co_await std::move(statsTask);
        const auto records = co_await std::move(attendanceTask);
        if (!self || !self->isShown())
            co_return;
        m_state.admin = admin;
        m_state.stats = stats;
        // Keeps at most five records: with 8 returned, the first 5 of what newestFirst gives; with
        // 3, all 3.
        m_state.recentActivity = newestFirst(records).mid(0, 5);
        m_state.siteConfig = config;
    } catch (const std::exception &) {
        // The dashboard fails silently and keeps what it showed.
    }
    if (!self || !self->isShown())
        co_return;
    // Reached after a caught failure as well, so a failure still ends the loading view, showing
    // the stats held before.
    m_state.loading = false;
    rebuild();
}

void DashboardScreen::onNavTap(int index) {
    // Slot 2 opens the face scan and leaves navIndex at its previous value.
    if (index == 2) {
        openFaceScan();
        return;
    }
    // Other slots are selected and rebuilt first, then act: 1 also opens the face scan, 3 pushes
    // reports, 4 pushes settings and 0 only selects.
    m_state.navIndex = index;
    rebuild();
    if (index == 1)
        openFaceScan();
    else if (index == 3)
        navigator()->push(new ReportScreen());
    else if (index == 4)
        navigator()->push(new SettingsScreen());
}

void DashboardScreen::openFaceScan() {
    ++m_faceScanRequests;
}

void DashboardScreen::openDrawer() {
    AppDrawer::open(this);
}

// Looks only at direct children, so a drawer nested deeper is not found; returns null when none
// exists.
AppDrawer *DashboardScreen::drawer() const {
    return findChild<AppDrawer *>(QString(), Qt::FindDirectChildrenOnly);
}
