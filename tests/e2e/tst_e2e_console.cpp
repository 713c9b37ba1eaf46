// The console against the reference server: sign in, today's figures on the dashboard, the same rows
// in the report, sign out.
#include "screen_fixture.h"
#include "server_fixture.h"

#include "screens/app_drawer.h"
#include "screens/dashboard_panels.h"
#include "screens/dashboard_screen.h"
#include "screens/login_screen.h"
#include "screens/report_screen.h"
#include "screens/splash_screen.h"

#include <QAbstractButton>

#include "await.h"

class TestE2eConsole : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signInDashboardReportSignOut() {
        ScreenFixture f;
        ServerFixture server;
        server.api.reset();
        server.now = QDateTime::currentDateTime(); // the server's today is the terminal's today
        Deployment::setForTesting({ApiFixture::apiKey, server.link()});
        server.bindTo();

        auto *login = f.open(new LoginScreen());
        QTRY_COMPARE(login->state().adminUsers.size(), 2);
        login->selectAdmin(QStringLiteral("1"));
        login->passwordField()->setText(ServerFixture::adminPassword);
        login->login();
        QTRY_VERIFY_WITH_TIMEOUT(f.currentAs<DashboardScreen>() != nullptr, 10000);
        auto *dash = f.currentAs<DashboardScreen>();
        QTRY_VERIFY(!dash->state().loading && dash->state().stats.has_value());

        // The dashboard shows the server's own figures for today.
        const auto expected = await(ApiService::getStats());
        QVERIFY(expected.value && expected.value->has_value());
        QCOMPARE(dash->state().stats->present, (*expected.value)->present);
        QCOMPARE(dash->state().stats->absent, (*expected.value)->absent);
        QCOMPARE(dash->state().stats->late, (*expected.value)->late);
        QCOMPARE(dash->state().stats->present, 3); // the seeded day: two still in, one gone home
        QCOMPARE(dash->findChild<QuickStatsGrid *>()->values().first(), 3);
        QCOMPARE(dash->headerCard()->displayName(), QStringLiteral("admin"));
        QVERIFY(dash->state().recentActivity.size() <= 5);

        // The report of today lists the same rows.
        dash->onNavTap(3);
        auto *report = f.currentAs<ReportScreen>();
        QVERIFY(report);
        QTRY_VERIFY(!report->isLoading() && !report->records().isEmpty());
        QCOMPARE(report->records().size(), 6);
        QCOMPARE(report->presentCount(), dash->state().stats->present);
        QCOMPARE(report->absentCount(), dash->state().stats->absent);
        f.nav()->pop();

        // Sign out from the drawer: back to the sign-in screen, and a fresh installation after.
        dash->openDrawer();
        QTest::mouseClick(dash->drawer()->findChild<QAbstractButton *>(QStringLiteral("Logout")),
                          Qt::LeftButton);
        QTRY_VERIFY(f.currentAs<LoginScreen>() != nullptr);
        QCOMPARE(f.nav()->depth(), 1);
        QCOMPARE(SplashScreen::decideRoute(), SplashScreen::Route::Config);
    }
};

QTEST_MAIN(TestE2eConsole)
#include "tst_e2e_console.moc"
