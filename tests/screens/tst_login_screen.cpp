/*
 * Exercises the administrator sign-in screen against a TestHttpServer whose default response is
 * the two-administrator list in kAdmins; tests replace that default to shape the next answer.
 * openLoaded configures the API, opens the screen and waits up to five seconds for the admin list
 * to load. Tests then drive selection, the password field and the login button. They read the
 * outcome from the screen's state, its child widgets, the navigation stack and the stored session.
 */
#include "screen_fixture.h"

#include "screens/config_screen.h"
#include "screens/dashboard_screen.h"
#include "screens/login_screen.h"
#include "screens/screen_parts.h"
#include "widgets/kit.h"

#include <QAbstractButton>

namespace {
// Two administrators in company 1: id 1 "admin" at location 1 in group 1, and id 2 "supervisor" at
// location 0 in group 2.
const QByteArray kAdmins = R"({"success":true,"data":[
  {"id":"1","username":"admin","com_id":"1","loc_id":"1","group_id":"1"},
  {"id":"2","username":"supervisor","com_id":"1","loc_id":"0","group_id":"2"}]})";
}

class TestLoginScreen : public QObject {
    Q_OBJECT

    TestHttpServer *m_server = nullptr;

    // Waits with qWaitFor and only warns on a timeout, so the test's own assertions report what
    // went wrong.
    LoginScreen *openLoaded(ScreenFixture &f,
                            QSize size = {VantrelApp::defaultWidth, VantrelApp::defaultHeight}) {
        ApiFixture::configure(*m_server, QStringLiteral("1"), QStringLiteral("1"));
        auto *screen = f.open(new LoginScreen(), size);
        if (!QTest::qWaitFor([&] { return !screen->state().isLoading; }, 5000))
            qWarning("the screen did not finish its first load");
        return screen;
    }

    // Finds a button by object name; the result is nullptr when no button has that name.
    QAbstractButton *button(LoginScreen *s, const char *name) {
        return s->findChild<QAbstractButton *>(QString::fromLatin1(name));
    }

private Q_SLOTS:
    void init() {
        m_server = new TestHttpServer(this);
        // Every request gets the admin list unless a test sets another default.
        m_server->setDefaultResponse(TestHttpServer::json(kAdmins));
    }
    void cleanup() { delete m_server; }

    void loadingShowsOnlyTheSpinnerAndSettingsWorks() {
        ScreenFixture f;
        ApiFixture::configure(*m_server);
        // An 800 ms delay keeps the screen loading long enough to inspect it after 100 ms.
        auto slow = TestHttpServer::json(kAdmins);
        slow.delayMs = 800;
        m_server->setDefaultResponse(slow);
        auto *screen = f.open(new LoginScreen());
        QTest::qWait(100);
        QVERIFY(screen->state().isLoading);
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("loadingSpinner"))->isVisible());
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("loginButton"))->isVisible());
        // Settings stays usable while loading and opens the config screen on top.
        QTest::mouseClick(button(screen, "settingsButton"), Qt::LeftButton);
        QVERIFY(f.currentAs<ConfigScreen>());
        QCOMPARE(f.nav()->depth(), 2); // on top: back returns to the sign-in screen
        f.nav()->pop();
        QTRY_VERIFY(!screen->state().isLoading);
        QCOMPARE(screen->state().adminUsers.size(), 2);
        // No administrator is preselected, yet the login button is enabled; selection is checked
        // only when logging in.
        QVERIFY(!screen->state().selectedAdmin);
        QVERIFY(button(screen, "loginButton")->isEnabled());
    }

    void loadOutcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // An empty list and an unsuccessful answer give the same message, while an HTTP error is
        // reported with its status and the server's message.
        QTest::newRow("no administrators")
            << 200 << QByteArray(R"({"success":true,"data":[]})") << "No admin users found";
        QTest::newRow("unsuccessful") << 200 << QByteArray(R"({"success":false})") << "No admin users found";
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"success":false,"message":"Database down"})")
            << "Failed to load admin users: The server answered with an error (HTTP 500): "
               "Database down";
    }

    void loadOutcomes() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        // Set before opening so that the first load gets this answer.
        m_server->setDefaultResponse(TestHttpServer::json(answer, status));
        ScreenFixture f;
        auto *screen = openLoaded(f);
        QCOMPARE(screen->state().errorMessage.value_or(QString()), message);
        QVERIFY(screen->state().adminUsers.isEmpty());
        // With no administrators the login button is disabled, though the password field stays
        // visible.
        QVERIFY(!button(screen, "loginButton")->isEnabled());
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("password"))->isVisible());
    }

    void validation() {
        ScreenFixture f;
        auto *screen = openLoaded(f);
        // Forgets the list request so that the final check sees only requests made by login
        // attempts.
        m_server->clearRequests();
        screen->login();
        QCOMPARE(screen->state().errorMessage.value_or(QString()),
                 QStringLiteral("Please select an admin user"));
        // Administrators are selected by their id.
        screen->selectAdmin(QStringLiteral("2"));
        QVERIFY(!screen->state().errorMessage); // picking clears it
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("chosenAdmin"))->isVisible());
        screen->login();
        QCOMPARE(screen->state().errorMessage.value_or(QString()), QStringLiteral("Please enter password"));
        QVERIFY(!screen->state().isLoading);
        // Typing does not clear the message; only picking an administrator does.
        screen->passwordField()->setText(QStringLiteral("typed"));
        QCOMPARE(screen->state().errorMessage.value_or(QString()), QStringLiteral("Please enter password"));
        screen->selectAdmin(QStringLiteral("1"));
        QCOMPARE(screen->passwordField()->text(), QStringLiteral("typed")); // kept
        // Both failures were caught on the screen, so no request was sent.
        QVERIFY(m_server->requests().isEmpty());
    }

    void refusedPassword() {
        ScreenFixture f;
        auto *screen = openLoaded(f);
        m_server->setDefaultResponse(
            TestHttpServer::json(R"({"success":false,"message":"Invalid username or password."})"));
        screen->selectAdmin(QStringLiteral("1"));
        // Two spaces pass validation because the password is not trimmed.
        screen->passwordField()->setText(QStringLiteral("  "));
        // Return in the password edit submits, just like the login button.
        QTest::keyClick(screen->passwordField()->edit(), Qt::Key_Return);
        // The server's wording is replaced by a fixed message.
        QTRY_COMPARE(screen->state().errorMessage.value_or(QString()), QStringLiteral("Invalid password"));
        QVERIFY(!screen->state().isLoading);
        // Sent exactly as typed, blanks included.
        QCOMPARE(m_server->requests().last().body,
                 QByteArray(R"({"action":"admin_login","username":"admin","password":"  "})"));
        // A refused login stores no token and stays on the sign-in screen.
        QVERIFY(!PreferenceStore::contains(PreferenceStore::Key::Token));
        QVERIFY(f.currentAs<LoginScreen>());
    }

    void requestFailure() {
        ScreenFixture f;
        auto *screen = openLoaded(f);
        // A 401 counts as a request failure, reported with the "Login failed" prefix rather than
        // as a refused password.
        m_server->setDefaultResponse(TestHttpServer::json(R"({"success":false,"message":"Locked"})", 401));
        screen->selectAdmin(QStringLiteral("1"));
        screen->passwordField()->setText(QStringLiteral("pw"));
        screen->login();
        QTRY_COMPARE(screen->state().errorMessage.value_or(QString()),
                     QStringLiteral("Login failed: The server answered with an error (HTTP 401): Locked"));
        QVERIFY(!screen->state().isLoading);
    }

    void successStoresTheSessionWithFallbacks_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("session"); // user id, username, com id, loc id, group id
        // user_id arrives as a number and is stored as "44". No answer carries group_id, so the
        // group id comes from the chosen administrator, 2.
        QTest::newRow("all members")
            << QByteArray(R"({"token":"t","user_id":44,"username":"Admin","com_id":"1","loc_id":"5"})")
            << QStringLiteral("44,Admin,1,5,2").split(QLatin1Char(','));
        QTest::newRow("missing members fall back to the chosen one")
            << QByteArray(R"({"token":"t"})") << QStringLiteral("2,supervisor,1,0,2").split(QLatin1Char(','));
        // Keys present with empty strings override the chosen administrator, whereas missing keys
        // fall back to it.
        QTest::newRow("present but empty is stored empty")
            << QByteArray(R"({"token":"t","user_id":"","loc_id":""})")
            << QStringLiteral(",supervisor,1,,2").split(QLatin1Char(','));
    }

    void successStoresTheSessionWithFallbacks() {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, session);
        ScreenFixture f;
        auto *screen = openLoaded(f);
        // Wraps the row's data in a successful answer.
        m_server->setDefaultResponse(TestHttpServer::json(R"({"success":true,"data":)" + data + "}"));
        screen->selectAdmin(QStringLiteral("2"));
        screen->passwordField()->setText(QStringLiteral("pw"));
        QTest::mouseClick(button(screen, "loginButton"), Qt::LeftButton);
        QTRY_VERIFY(f.currentAs<DashboardScreen>() != nullptr);
        QCOMPARE(f.nav()->depth(), 1); // replaced, not opened on top
        const auto admin = ApiService::getLoggedInAdmin();
        QVERIFY(admin);
        QCOMPARE((QStringList{admin->id, admin->username, admin->comId, admin->locId, admin->groupId}),
                 session);
        QVERIFY(PreferenceStore::contains(PreferenceStore::Key::Token));
    }

    void compactHeaderBelow700() {
        ScreenFixture f;
        auto *tall = openLoaded(f);
        QCOMPARE(tall->header()->sizes().circle, 72.0);
        QCOMPARE(tall->header()->height(), 260); // 30 % of 880, held at 260
        ScreenFixture g;
        // At a height of 640 the header is 192 pixels tall, which is 30 % of 640 and under the 260
        // cap, and its circle shrinks to 56.
        auto *compact = openLoaded(g, {VantrelApp::defaultWidth, 640});
        QCOMPARE(compact->header()->sizes().circle, 56.0);
        QCOMPARE(compact->header()->height(), 192);
    }

    void decorativeButtonsChangeNothing() {
        ScreenFixture f;
        auto *screen = openLoaded(f);
        const int before = int(m_server->requests().size());
        // The forgot-password, Face ID and fingerprint buttons must send nothing, show no error
        // and stay on this screen.
        for (const char *name : {"forgotButton", "faceIdButton", "fingerprintButton"})
            QTest::mouseClick(button(screen, name), Qt::LeftButton);
        QCOMPARE(int(m_server->requests().size()), before);
        QVERIFY(!screen->state().errorMessage);
        QVERIFY(f.currentAs<LoginScreen>());
    }
};

QTEST_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"
