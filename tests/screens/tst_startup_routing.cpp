/*
 * Checks how the splash screen picks the first screen from what the preference store holds, and
 * that leaving it replaces it instead of stacking on it. routes runs once per row of routes_data:
 * it writes the row's keys into the store, compares the pure decision from decideRoute, then calls
 * navigate() and checks which screen is current. The other slots cover the real timer, a navigate
 * call that comes after the splash was replaced, and fixed values of the easing and dot-opacity
 * formulas.
 */
#include "screen_fixture.h"

#include "screens/config_screen.h"
#include "screens/dashboard_screen.h"
#include "screens/login_screen.h"
#include "screens/splash_screen.h"

using Key = PreferenceStore::Key;
using Route = SplashScreen::Route;
// Registers Route as a meta type so a QTest data column can hold it.
Q_DECLARE_METATYPE(SplashScreen::Route)

class TestStartupRouting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void routes_data() {
        QTest::addColumn<QString>("store"); // what the store holds
        QTest::addColumn<Route>("route");
        // Each store string is made of space-separated name or name=value parts; an empty string
        // writes nothing, as on a fresh installation.
        QTest::newRow("fresh installation") << "" << Route::Config;
        QTest::newRow("configured, no token") << "com=1 loc=2" << Route::Login;
        QTest::newRow("configured with token, no session keys") << "com=1 loc=2 token" << Route::Dashboard;
        QTest::newRow("empty token still counts") << "com=1 loc=2 token=" << Route::Dashboard;
        QTest::newRow("token without company") << "loc=2 token" << Route::Config;
        QTest::newRow("token with empty location") << "com=1 loc= token" << Route::Config;
        QTest::newRow("store cannot be read") << "unreadable" << Route::Config;
    }

    void routes() {
        QFETCH(QString, store);
        QFETCH(Route, route);
        ScreenFixture f;
        // A directory made at the store's file path leaves the store unreadable; the marker word
        // itself is skipped in the loop below.
        if (store == QLatin1String("unreadable")) {
            const QString path = f.dir.filePath(QStringLiteral("folder.ini"));
            QDir().mkpath(path);
            PreferenceStore::useFileForTesting(path);
        }
        for (const QString &part : store.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (part == QLatin1String("unreadable"))
                continue;
            // section(..., 1) keeps everything after the first '=' and is empty when there is no
            // '=', so "token" and "token=" both store an empty token.
            const QString name = part.section(QLatin1Char('='), 0, 0);
            const QString value = part.section(QLatin1Char('='), 1);
            // Any name other than com or loc is written as the token.
            const Key key = name == QLatin1String("com")   ? Key::ComId
                            : name == QLatin1String("loc") ? Key::LocId
                                                           : Key::Token;
            PreferenceStore::setText(key, value);
        }
        QCOMPARE(SplashScreen::decideRoute(), route);

        // The splash screen replaces itself, so back never returns to it.
        auto *splash = f.open(new SplashScreen());
        // Called directly instead of waiting for the timer, so each row runs without delay.
        splash->navigate();
        QCOMPARE(f.nav()->depth(), 1);
        switch (route) {
        case Route::Config:
            QVERIFY(f.currentAs<ConfigScreen>());
            break;
        case Route::Login:
            QVERIFY(f.currentAs<LoginScreen>());
            break;
        case Route::Dashboard:
            QVERIFY(f.currentAs<DashboardScreen>());
            break;
        }
    }

    void theTimerRoutesAfterThreeSeconds() {
        ScreenFixture f;
        f.open(new SplashScreen());
        // At 2.5 s the splash must still be current; the next two seconds of polling put the
        // switch between 2.5 and 4.5 s, and an empty store routes to configuration.
        QTest::qWait(2500);
        QVERIFY(f.currentAs<SplashScreen>());
        QTRY_VERIFY_WITH_TIMEOUT(f.currentAs<ConfigScreen>() != nullptr, 2000);
    }

    void aLateTimerOpensNothing() {
        ScreenFixture f;
        auto *splash = f.open(new SplashScreen());
        QPointer<SplashScreen> guard(splash);
        // The splash stops being current before its navigate runs.
        f.nav()->replaceAll(new LoginScreen());
        splash->navigate(); // as the timer would, after the screen went
        QVERIFY(f.currentAs<LoginScreen>());
        QCOMPARE(f.nav()->depth(), 1);
    }

    void animationFormulas() {
        QCOMPARE(SplashScreen::elasticOut(0), 0.0);
        QCOMPARE(SplashScreen::elasticOut(1), 1.0);
        QVERIFY(SplashScreen::elasticOut(0.2) > 1.0); // overshoots, then settles
        // The second argument shifts the phase per dot: dot 0 is at 0.3 when t is 0 and full at
        // 0.5, while dot 1 is already full at 0.17.
        QCOMPARE(SplashScreen::dotOpacity(0, 0), 0.3);
        QVERIFY(qAbs(SplashScreen::dotOpacity(0, 1) - 0.898) < 0.01);
        QVERIFY(qAbs(SplashScreen::dotOpacity(0, 2) - 0.911) < 0.01);
        QCOMPARE(SplashScreen::dotOpacity(0.5, 0), 1.0);
        QCOMPARE(SplashScreen::dotOpacity(0.17, 1), 1.0);
    }
};

QTEST_MAIN(TestStartupRouting)
#include "tst_startup_routing.moc"
