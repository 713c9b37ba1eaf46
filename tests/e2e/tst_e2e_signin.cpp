// A new terminal against the reference server: configure the site, sign in, land on the console.
#include "screen_fixture.h"
#include "server_fixture.h"

#include "screens/config_screen.h"
#include "screens/dashboard_screen.h"
#include "screens/login_screen.h"
#include "screens/splash_screen.h"
#include "widgets/kit.h"

class TestE2eSignIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void configureThenSignIn() {
        ScreenFixture f;
        ServerFixture server;
        // Deployment now points at the reference server's link, which is what the configuration
        // screen below is expected to show in its link field.
        server.api.reset(); // one store: the screens' own
        Deployment::setForTesting({ApiFixture::apiKey, server.link()});

        auto *splash = f.open(new SplashScreen());
        // On a fresh store the splash routes to the configuration screen, and the next line checks
        // that it is now the current screen.
        splash->navigate();
        auto *config = f.currentAs<ConfigScreen>();
        QVERIFY(config);
        QTRY_VERIFY(config->state().companyOptions.size() == 2);
        QCOMPARE(config->apiLinkField()->text(), server.link());
        QCOMPARE(config->state().selectedCompanyId.value_or(QString()), QStringLiteral("1"));
        // Moving to company 2 and back again checks that the save still records company 1 and its
        // location, with the names the server gives for them.
        config->onCompanyChanged(QStringLiteral("2"));
        config->onCompanyChanged(QStringLiteral("1"));
        config->saveConfig();
        QTRY_VERIFY(f.currentAs<LoginScreen>() != nullptr);
        QCOMPARE(ConfigService::getCompanyName().value_or(QString()), QStringLiteral("Acme Logistics"));
        QCOMPARE(ConfigService::getLocationName().value_or(QString()), QStringLiteral("Head Office"));

        auto *login = f.currentAs<LoginScreen>();
        QTRY_COMPARE(login->state().adminUsers.size(), 2);
        login->selectAdmin(QStringLiteral("1"));
        login->passwordField()->setText(QStringLiteral("not it"));
        login->login();
        // A wrong password leaves the sign-in screen current and sets this error text; the second
        // attempt with the fixture's password reaches the dashboard.
        QTRY_COMPARE(login->state().errorMessage.value_or(QString()), QStringLiteral("Invalid password"));
        login->passwordField()->setText(ServerFixture::adminPassword);
        login->login();
        // Signing in takes several server round trips, so this wait allows twice the default five
        // seconds of QTRY.
        QTRY_VERIFY_WITH_TIMEOUT(f.currentAs<DashboardScreen>() != nullptr, 10000);
        const auto admin = ApiService::getLoggedInAdmin();
        QVERIFY(admin);
        QCOMPARE(admin->username, QStringLiteral("admin"));
        QCOMPARE(admin->groupId, QStringLiteral("1"));
        // With a stored site and a signed-in administrator, the next start goes straight to the
        // dashboard.
        QCOMPARE(SplashScreen::decideRoute(), SplashScreen::Route::Dashboard);

        // Signing out returns the installation to a fresh one: the next start configures again.
        ApiService::logout();
        QCOMPARE(SplashScreen::decideRoute(), SplashScreen::Route::Config);
    }
};

QTEST_MAIN(TestE2eSignIn)
#include "tst_e2e_signin.moc"
