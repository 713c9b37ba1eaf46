/*
 * Drives the signed-in console screens (dashboard, drawer, settings, employees and enrollment)
 * against a local TestHttpServer whose handler serves canned stats, attendance and employee
 * answers. init builds a fresh server for each test function, and cleanup deletes it. Setting
 * m_down makes every request fail, so one test can switch between working and failing loads as it
 * runs. Most tests call signedIn first, which points the API and stored config at that server and
 * saves an administrator. They then open a screen through ScreenFixture and wait for its loading
 * flag to clear before asserting.
 */
#include "screen_fixture.h"

#include "screens/app_drawer.h"
#include "screens/config_screen.h"
#include "screens/dashboard_panels.h"
#include "screens/dashboard_screen.h"
#include "screens/employees_screen.h"
#include "screens/enroll_screen.h"
#include "screens/login_screen.h"
#include "screens/report_screen.h"
#include "screens/settings_screen.h"
#include "screens/splash_screen.h"
#include "services/theme_service.h"
#include "widgets/console_kit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QWheelEvent>

namespace {

QString s(const char *text) {
    return QString::fromUtf8(text);
}

// Replaces every "D " marker with today's ISO date and a space, so the attendance rows count as
// today's on whatever day the tests run; "D 08:30:00" becomes today's date followed by 08:30:00.
QByteArray today(const char *rows) {
    QByteArray out(rows);
    out.replace(QByteArray("D "), QByteArray(QDate::currentDate().toString(Qt::ISODate).toUtf8() + " "));
    return out;
}

} // namespace

class TestConsoleScreens : public QObject {
    Q_OBJECT

    TestHttpServer *m_server = nullptr;
    // When true, the handler drops every request, so loads fail without a JSON answer.
    bool m_down = false;
    // Default stats answer; after a successful load the dashboard shows present 3, absent 2 and
    // late 1.
    QByteArray m_stats = R"({"success":true,"data":{"present":3,"absent":2,"late":1}})";
    // Rebuilt by init for each test function so its timestamps always carry the current day.
    QByteArray m_attendance;
    // Employee list answer, a single row unless a test replaces it.
    QByteArray m_employees =
        R"({"success":true,"data":[{"emp_id":"E-1","emp_printname":"Ann","emp_designation":"Engineer"}]})";

    // Puts the app in a signed-in state: the API and stored config point at the test server with
    // company Acme (ID 3) and location HQ (ID 4), and an administrator named alice is saved. Other
    // assertions show 7 surfacing as that administrator's company id and 5 as the user id. The
    // stored token is cleared.
    void signedIn() {
        ApiFixture::configure(*m_server, s("3"), s("4"));
        ConfigService::setAllConfig(m_server->url(s("/vantrel")), s("3"), s("Acme"), s("4"), s("HQ"));
        ApiService::saveLoggedInAdmin(s("7"), s("4"), s("8"), s("5"), s("alice"));
        PreferenceStore::setText(PreferenceStore::Key::Token, QString());
    }

private Q_SLOTS:
    void init() {
        m_down = false;
        // Three rows: ann checked in and out, Bo only checked in, and Cy with an empty check-in.
        m_attendance = today(R"({"success":true,"data":[
            {"emp_printname":"ann","morning_in":"D 08:30:00","evening_out":"D 17:45:00"},
            {"emp_printname":"Bo","morning_in":"D 09:15:00"},
            {"emp_printname":"Cy","morning_in":""}]})");
        m_server = new TestHttpServer(this);
        // Answers by endpoint name; for any other endpoint the handler returns std::nullopt and
        // gives no answer of its own.
        m_server->setHandler(
            [this](const TestHttpServer::Request &r) -> std::optional<TestHttpServer::Response> {
                // The response is marked drop, so the request fails instead of receiving a JSON
                // body.
                if (m_down)
                    return [] {
                        TestHttpServer::Response x;
                        x.drop = true;
                        return x;
                    }();
                const QString e = TestHttpServer::endpointOf(r);
                if (e == QLatin1String("stats"))
                    return TestHttpServer::json(m_stats);
                if (e == QLatin1String("attendance"))
                    return TestHttpServer::json(m_attendance);
                if (e == QLatin1String("employees"))
                    return TestHttpServer::json(m_employees);
                return std::nullopt;
            });
    }
    // Each test function gets its own server from init, so the previous one is deleted here.
    void cleanup() { delete m_server; }

    void dashboardLoadsTogetherAndFailsSilently() {
        ScreenFixture f;
        signedIn();
        // Set before opening so that the dashboard's very first load fails.
        m_down = true;
        auto *dash = f.open(new DashboardScreen());
        QTRY_VERIFY(!dash->state().loading);
        // The first load failed: placeholders, no message.
        QVERIFY(!dash->state().stats);
        // With no stats, the grid shows fixed placeholder values rather than zeros.
        QCOMPARE(dash->findChild<QuickStatsGrid *>()->values(), (QList<qint64>{142, 18, 7, 5}));
        QCOMPARE(dash->headerCard()->displayName(), s("User"));
        QCOMPARE(dash->headerCard()->companyMeta(), s("Session active"));
        QCOMPARE(dash->headerCard()->badgeText(), s("NO LOGS"));
        // Failing silently means neither an inline notice nor a toast appears.
        QVERIFY(dash->findChildren<NoticeBox *>().isEmpty());
        QVERIFY(dash->findChildren<Toast *>().isEmpty());

        // A refresh (F5 / pull) with the server back loads everything.
        m_down = false;
        dash->loadStats();
        // The badge switches to SYNCING synchronously, before any answer arrives.
        QCOMPARE(dash->headerCard()->badgeText(), s("SYNCING"));
        QTRY_VERIFY(!dash->state().loading);
        QCOMPARE(dash->state().stats->present, 3);
        // The fourth tile shows 5 in both states, so its value does not come from the stats
        // answer.
        QCOMPARE(dash->findChild<QuickStatsGrid *>()->values(), (QList<qint64>{3, 2, 1, 5}));
        QCOMPARE(dash->headerCard()->displayName(), s("alice"));
        QCOMPARE(dash->headerCard()->companyMeta(), s("Acme (ID: 3) \u00B7 HQ (ID: 4)"));
        QCOMPARE(dash->state().recentActivity.size(), 3);
        QCOMPARE(dash->state().recentActivity.first().empPrintname, s("ann")); // ordered by check-out
        QCOMPARE(dash->headerCard()->badgeText(), s("CHECKED OUT"));
        // The request asked for today.
        bool askedToday = false;
        // Any request carrying date=today satisfies the check; the query is a list of key/value
        // pairs.
        for (const auto &r : m_server->requests())
            askedToday |= r.query.contains({s("date"), DashboardScreen::todayDateString()});
        QVERIFY(askedToday);

        // A failed reload keeps what was shown.
        m_down = true;
        // The reload fails, but state.stats and the three activity rows from the earlier success
        // must survive it.
        dash->loadStats();
        QTRY_VERIFY(!dash->state().loading);
        QCOMPARE(dash->state().stats->present, 3);
        QCOMPARE(dash->state().recentActivity.size(), 3);
    }

    void pullToRefreshWithKeyboardAndWheel() {
        ScreenFixture f;
        signedIn();
        auto *dash = f.open(new DashboardScreen());
        QTRY_VERIFY(!dash->state().loading);
        // Counts the stats requests made so far; each refresh gesture must add exactly one.
        const auto statsRequests = [this] {
            int n = 0;
            for (const auto &r : m_server->requests())
                n += TestHttpServer::endpointOf(r) == QLatin1String("stats") ? 1 : 0;
            return n;
        };
        const int before = statsRequests();
        auto *page = dash->findChild<QScrollArea *>(s("page"));
        // The window must be active for the F5 key click to reach the dashboard.
        f.app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.app.get()));
        QTest::keyClick(f.app.get(), Qt::Key_F5);
        QTRY_COMPARE(statsRequests(), before + 1);
        QTRY_VERIFY(!dash->state().loading);
        // Scrolling up against the top of the page, as with a mouse wheel or touchpad.
        for (int i = 0; i < 3; ++i) {
            // A positive vertical angle delta of 120 is one notch scrolling up. Three notches are
            // sent while the page is already at its top, yet only one more refresh is expected.
            QWheelEvent wheel(QPointF(50, 50), page->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(page->viewport(), &wheel);
        }
        QTRY_COMPARE(statsRequests(), before + 2);
        // Dragging the page down with the mouse.
        QTRY_VERIFY(!dash->state().loading);
        // Pressing at y 40 and releasing at y 200 drags the page 160 pixels downwards, which must
        // count as a pull.
        QTest::mousePress(page->viewport(), Qt::LeftButton, {}, QPoint(100, 40));
        QTest::mouseRelease(page->viewport(), Qt::LeftButton, {}, QPoint(100, 200));
        QTRY_COMPARE(statsRequests(), before + 3);
    }

    void dashboardIdsFallBackToTheAdministrator() {
        ScreenFixture f;
        signedIn();
        // Company id is empty, company name is unset and location id stays 4, so the header must
        // take the company id from the saved administrator.
        ConfigService::setAllConfig(m_server->url(s("/vantrel")), QString(), std::nullopt, s("4"),
                                    std::nullopt);
        auto *dash = f.open(new DashboardScreen());
        QTRY_VERIFY(!dash->state().loading);
        QVERIFY(dash->headerCard()->companyMeta().contains(s("(ID: 7)"))); // the administrator's company id
    }

    void bottomBarHighlight() {
        ScreenFixture f;
        signedIn();
        auto *dash = f.open(new DashboardScreen());
        QTRY_VERIFY(!dash->state().loading);
        // Slot 3 opens the report screen on top and moves the highlight to itself.
        dash->onNavTap(3);
        QCOMPARE(dash->state().navIndex, 3);
        QVERIFY(f.currentAs<ReportScreen>());
        f.nav()->pop();
        QCOMPARE(dash->state().navIndex, 3); // still highlighted after coming back
        // Slot 2 only counts a face scan request; it navigates nowhere, and the highlight stays on
        // 3.
        dash->onNavTap(2);
        QCOMPARE(dash->state().navIndex, 3);
        QCOMPARE(dash->faceScanRequests(), 1);
        QVERIFY(f.currentAs<DashboardScreen>());
        // Slot 0 is the dashboard itself: the highlight moves, and nothing is pushed.
        dash->onNavTap(0);
        QCOMPARE(dash->state().navIndex, 0);
        QCOMPARE(f.nav()->depth(), 1);
        dash->onNavTap(4);
        QVERIFY(f.currentAs<SettingsScreen>());
        f.nav()->pop();
        // Slot 1 also counts a face scan request, bringing the total to 2.
        dash->onNavTap(1);
        QCOMPARE(dash->faceScanRequests(), 2);
        // The whole slot reacts, not only its icon.
        auto *bar = dash->findChild<AppBottomNav *>();
        // Clicks just inside the slot's bottom-left corner rather than at its icon.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->slotRect(3).bottomLeft() + QPoint(2, -2));
        QVERIFY(f.currentAs<ReportScreen>());
    }

    void clockRepaintsOnlyItsCorner() {
        ScreenFixture f;
        signedIn();
        auto *dash = f.open(new DashboardScreen());
        const QRect clock = dash->headerCard()->clockRect();
        // The clock's rectangle is narrower than half the header, so a tick need not repaint the
        // whole card.
        QVERIFY(clock.width() < dash->headerCard()->width() / 2);
        // Fixed times check that the greeting switches at noon: 11:59:30 still greets the morning,
        // and 12:00:00 greets the afternoon.
        dash->headerCard()->tick(QDateTime(QDate(2026, 12, 15), QTime(11, 59, 30)));
        QCOMPARE(dash->headerCard()->greet(), s("Good Morning"));
        dash->headerCard()->tick(QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0)));
        QCOMPARE(dash->headerCard()->greet(), s("Good Afternoon"));
        // The date label reads as weekday, day of month, short month name and year.
        QCOMPARE(dash->headerCard()->dateLabel(), s("Tue, 15 Dec 2026"));
    }

    void drawerHeaderRules() {
        // The values at positions two, three and five surface below as the display name, the
        // fallback company id and the group id.
        const AdminUser a{s("5"), s("alice"), s("9"), s("8"), s("4")};
        QMap<QString, QString> config{{s("companyName"), s("Acme")},
                                      {s("comId"), s("12")},
                                      {s("locationName"), QString()},
                                      {s("locId"), s("3")}};
        auto h = AppDrawer::headerFrom(a, config);
        // The initial is the first letter of the display name in upper case: alice gives A, and
        // Logged In User gives L.
        QCOMPARE(h.initial, s("A"));
        QCOMPARE(h.displayName, s("alice"));
        // The role is "Group" followed by the administrator's group id.
        QCOMPARE(h.role, s("Group 4"));
        QCOMPARE(h.comId, s("12"));
        config[s("comId")] = QString();
        QCOMPARE(AppDrawer::headerFrom(a, config).comId, QString()); // the key is there: it wins even empty
        config.remove(s("comId"));
        // Without a comId key, the header uses the administrator's own company id, 9.
        QCOMPARE(AppDrawer::headerFrom(a, config).comId, s("9"));
        // No administrator and an empty config give the generic fallbacks.
        h = AppDrawer::headerFrom(std::nullopt, {});
        QCOMPARE(h.displayName, s("Logged In User"));
        QCOMPARE(h.initial, s("L"));
        QCOMPARE(h.role, s("Administrator"));
    }

    void drawerNavigatesAndCloses() {
        ScreenFixture f;
        signedIn();
        auto *dash = f.open(new DashboardScreen());
        QTest::mouseClick(dash->findChild<QAbstractButton *>(s("menuButton")), Qt::LeftButton);
        AppDrawer *drawer = dash->drawer();
        QVERIFY(drawer);
        // The panel slides in, so the test waits until it is 80 % of the dashboard wide.
        QTRY_COMPARE(drawer->panel()->width(), int(dash->width() * 0.8));
        QCOMPARE(drawer->header().displayName, s("alice"));
        // A tap on an entry without an action leaves it open.
        QTest::mouseClick(drawer->findChild<QAbstractButton *>(s("My Profile")), Qt::LeftButton);
        QVERIFY(dash->drawer());
        // Escape closes it.
        QTest::keyClick(drawer, Qt::Key_Escape);
        // drawer() returns nullptr once the drawer has closed.
        QTRY_VERIFY(dash->drawer() == nullptr);
        // A tap on the scrim closes it.
        dash->openDrawer();
        // Waits for the slide-in to finish at x 0 before clicking, so the click lands on the
        // scrim.
        QTRY_VERIFY(dash->drawer()->panel()->x() == 0);
        // A point 10 pixels from the right edge lies outside the 80 % panel, on the scrim.
        QTest::mouseClick(dash->drawer(), Qt::LeftButton, {}, QPoint(dash->width() - 10, dash->height() / 2));
        QTRY_VERIFY(dash->drawer() == nullptr);
        // "Employee List": opens on top; back returns to the dashboard with the drawer closed.
        dash->openDrawer();
        QTest::mouseClick(dash->drawer()->findChild<QAbstractButton *>(s("Employee List")), Qt::LeftButton);
        QVERIFY(f.currentAs<EmployeesScreen>());
        QCOMPARE(f.nav()->depth(), 2);
        f.nav()->pop();
        // The drawer closes asynchronously, so the test polls until drawer() is null after the
        // pop.
        QTRY_VERIFY(dash->drawer() == nullptr);
        QVERIFY(f.currentAs<DashboardScreen>());
    }

    // Runs the logout test once from each entry point, the drawer entry and the settings button.
    void logoutFromDrawerAndSettings_data() {
        QTest::addColumn<bool>("fromSettings");
        QTest::newRow("drawer") << false;
        QTest::newRow("settings") << true;
    }

    void logoutFromDrawerAndSettings() {
        QFETCH(bool, fromSettings);
        ScreenFixture f;
        signedIn();
        auto *dash = f.open(new DashboardScreen());
        if (fromSettings) {
            dash->onNavTap(4);
            auto *settings = f.currentAs<SettingsScreen>();
            QTRY_COMPARE(settings->card().displayName, s("alice"));
            QTest::mouseClick(settings->findChild<QAbstractButton *>(s("logoutButton")), Qt::LeftButton);
        } else {
            dash->openDrawer();
            QTest::mouseClick(dash->drawer()->findChild<QAbstractButton *>(s("Logout")), Qt::LeftButton);
        }
        // Both paths end on a login screen that replaces the whole navigation stack.
        QTRY_VERIFY(f.currentAs<LoginScreen>() != nullptr);
        QCOMPARE(f.nav()->depth(), 1);
        QVERIFY(!f.nav()->pop()); // back cannot return into the console
        QCOMPARE(SplashScreen::decideRoute(), SplashScreen::Route::Config); // the next start configures
        // Logout removes every preference key, not only the token.
        for (auto key : PreferenceStore::allKeys())
            QVERIFY(!PreferenceStore::contains(key));
    }

    void failedLogoutLeavesTheScreen() {
        ScreenFixture f;
        signedIn();
        auto *dash = f.open(new DashboardScreen());
        dash->onNavTap(4);
        auto *settings = f.currentAs<SettingsScreen>();
        const QString path = f.dir.filePath(s("folder.ini"));
        // A directory is created at the ini path before the store is pointed at it.
        QDir().mkpath(path);
        PreferenceStore::useFileForTesting(path); // a store that cannot be cleared
        settings->logout();
        // When clearing the store fails, logout leaves the settings screen on top of the
        // dashboard.
        QCOMPARE(f.currentAs<SettingsScreen>(), settings);
        QCOMPARE(f.nav()->depth(), 2);
    }

    void settingsCardAndSwitches() {
        ScreenFixture f;
        signedIn();
        // Loads the stored theme first so the Dark Mode switch and ThemeService start from the
        // same mode.
        ThemeService::loadTheme();
        auto *settings = f.open(new SettingsScreen());
        QTRY_COMPARE(settings->card().displayName, s("alice"));
        // The meta line joins the user id, company and location with middle dots.
        QCOMPARE(settings->card().meta, s("User ID 5 \u00B7 Acme (ID: 3) \u00B7 HQ (ID: 4)"));
        QCOMPARE(settings->card().role, s("Group 4"));
        QVERIFY(settings->switchNamed(s("Auto Check-out"))->isChecked());
        QVERIFY(!settings->switchNamed(s("Biometric Login"))->isChecked());
        QVERIFY(settings->switchNamed(s("Push Notifications"))->isChecked());
        QTest::mouseClick(settings->switchNamed(s("Biometric Login")), Qt::LeftButton);
        QVERIFY(settings->switchNamed(s("Biometric Login"))->isChecked());
        QVERIFY(!ConfigService::getDarkMode()); // screen-only switches store nothing

        // Dark mode switches the whole application at once, and is stored.
        QTest::mouseClick(settings->switchNamed(s("Dark Mode")), Qt::LeftButton);
        QVERIFY(settings->darkMode());
        QVERIFY(ConfigService::getDarkMode());
        QCOMPARE(ThemeService::themeMode(), ThemeService::Mode::Dark);
        // The theme change is polled, since it may apply after the click returns.
        QTRY_COMPARE(ThemeService::theme().screenBackground, AppTheme::dark().screenBackground);
        f.nav()->push(new ConfigScreen());
        const QImage frame = f.nav()->current()->grab().toImage();
        // A config screen pushed after the switch must paint its bottom centre in the dark surface
        // colour, so the theme reaches screens opened later.
        QCOMPARE(QColor(frame.pixel(frame.width() / 2, frame.height() - 2)).rgb(),
                 AppTheme::dark().surface.rgb());
        f.nav()->pop();
        // A restart opens dark.
        ThemeService::loadTheme();
        QCOMPARE(ThemeService::themeMode(), ThemeService::Mode::Dark);
        // Reopening shows the screen-only switches at their initial values again.
        auto *again = f.open(new SettingsScreen());
        QTRY_VERIFY(again->switchNamed(s("Dark Mode"))->isChecked());
        QVERIFY(!again->switchNamed(s("Biometric Login"))->isChecked());
        // Stores light mode again so that later test functions start from the light theme.
        ThemeService::setDarkMode(false);
    }

    void settingsFallbackWithoutAdministrator() {
        ScreenFixture f;
        auto *settings = f.open(new SettingsScreen());
        // No administrator is saved; the short wait lets any deferred card update run before the
        // fallbacks are checked.
        QTest::qWait(50);
        QCOMPARE(settings->card().displayName, s("Logged In User"));
        QCOMPARE(settings->card().meta, s("Session details unavailable"));
        QCOMPARE(settings->card().role, s("Administrator"));
    }

    void employeesSearchAndReload() {
        ScreenFixture f;
        signedIn();
        // Only the two Engineer designations contain "eng", so a case-insensitive search for ENG
        // matches exactly those rows.
        m_employees = R"({"success":true,"data":[
            {"emp_id":"E-1","emp_printname":"John Smith","emp_designation":"Clerk"},
            {"emp_id":"E-17","emp_printname":"Eve","emp_designation":"Engineer"},
            {"emp_id":"E-2","emp_printname":"Joan","emp_designation":"Engineer"}]})";
        auto *screen = f.open(new EmployeesScreen());
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->title(), s("Employees (3)"));
        // Types the query one key at a time, as a user would.
        QTest::keyClicks(screen->searchField(), s("ENG"));
        QCOMPARE(screen->model()->rowCount(), 2);
        QCOMPARE(screen->title(), s("Employees (3)")); // counts all loaded employees
        // The query survives a reload.
        screen->load();
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->model()->rowCount(), 2);
        screen->searchField()->setText(s("nobody"));
        // No row matches "nobody", so the empty-state view shows.
        QVERIFY(screen->showsEmptyState());
        screen->searchField()->clear();
        // Clearing the field shows all three rows again.
        QCOMPARE(screen->model()->rowCount(), 3);
        // A failed reload keeps the list.
        m_down = true;
        screen->load();
        QTRY_VERIFY(!screen->isLoading());
        // The title still counts the three employees from the last successful load.
        QCOMPARE(screen->title(), s("Employees (3)"));
    }

    void enrollmentNoticeAsksOnce() {
        ScreenFixture f;
        signedIn();
        auto *screen = f.open(new EnrollScreen());
        QTRY_VERIFY(!screen->isLoading());
        int asked = 0;
        // Exactly one employees request shows that the screen asks once when it opens.
        for (const auto &r : m_server->requests())
            asked += TestHttpServer::endpointOf(r) == QLatin1String("employees") ? 1 : 0;
        QCOMPARE(asked, 1);
        // The notice label explains that face enrollment is unavailable in this build.
        QCOMPARE(screen->findChild<QLabel *>(s("notice"))->text(),
                 s("Face enrollment is not available on Windows in this build."));
    }
};

QTEST_MAIN(TestConsoleScreens)
#include "tst_console_screens.moc"
