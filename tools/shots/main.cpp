// olvena-shots: renders every screen in its telling states, from fixture data, to PNG files off
// screen. Usage: olvena-shots OUTPUT_FOLDER
#include "screens/config_screen.h"
#include "screens/dashboard_screen.h"
#include "screens/employees_screen.h"
#include "screens/enroll_screen.h"
#include "screens/login_screen.h"
#include "screens/report_screen.h"
#include "screens/settings_screen.h"
#include "screens/splash_screen.h"
#include "services/api_service.h"
#include "services/config_service.h"
#include "services/deployment.h"
#include "services/preference_store.h"
#include "services/theme_service.h"
#include "services/token_vault.h"
#include "test_http_server.h"
#include "vantrel_app.h"
#include "widgets/kit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Output folder for every picture, set once in main before shootAll runs and read by shoot.
QString g_out;

void settle(int ms = 150) {
    // Spins a nested event loop for ms milliseconds so timers, delayed replies, layouts and
    // animations advance before the next step; a single-shot timer ends the loop.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void shoot(QWidget *window, const QString &name) {
    // The short wait lets pending paints land before grab renders the window into a pixmap; each
    // saved path is echoed on stdout, one per line.
    settle(60);
    const QString path = QDir(g_out).filePath(name + QStringLiteral(".png"));
    window->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Company and location directory as a bare JSON array; main also makes it the server's default
// response.
const QByteArray kDirectory = R"([
  {"ComId":"1","CompanyName":"Acme Logistics","LocId":"1","LocationName":"Head Office"},
  {"ComId":"1","CompanyName":"Acme Logistics","LocId":"2","LocationName":"North Depot"},
  {"ComId":"2","CompanyName":"Lumen Health","LocId":"3","LocationName":"City Clinic"}])";
// Admin list in the success/data envelope, used by the sign-in loading shots.
const QByteArray kAdmins = R"({"success":true,"data":[
  {"id":"1","username":"admin","com_id":"1","loc_id":"1","group_id":"1"},
  {"id":"2","username":"supervisor","com_id":"1","loc_id":"0","group_id":"2"}]})";

// Each Stage owns a fresh, shown main window at the given size, and destroying it at the end of
// the enclosing block closes that window, so each shot group starts from a new one.
struct Stage {
    VantrelApp app;
    Stage(int w = VantrelApp::defaultWidth, int h = VantrelApp::defaultHeight) {
        app.resize(w, h);
        app.show();
    }
    template <typename S> S *open(S *screen) {
        // replaceAll puts the screen alone on the navigation stack; the 250 ms settle lets its
        // first requests and entrance run, and the typed pointer is returned so callers can drive
        // screen-specific methods.
        app.navigator()->replaceAll(screen);
        settle(250);
        return screen;
    }
};

// Today's fixture: seven records at various times, the newest first after sorting.
QByteArray attendanceToday() {
    // Each "D " marker in the rows becomes today's ISO date and a space, so the times fall on the
    // day the tool runs.
    const QString d = QDate::currentDate().toString(Qt::ISODate);
    QString rows = QStringLiteral(R"({"success":true,"data":[
      {"emp_id":"1","emp_printname":"Amara Okafor","morning_in":"D 08:47:00","evening_out":null,"total_work_hours":null},
      {"emp_id":"2","emp_printname":"Bruno Silva","morning_in":"D 09:18:00","evening_out":null,"total_work_hours":null},
      {"emp_id":"3","emp_printname":"chen Wei","morning_in":"D 07:55:00","evening_out":"D 16:40:00","total_work_hours":8.75},
      {"emp_id":"4","emp_printname":"Dana Kowalski","morning_in":"","evening_out":null,"total_work_hours":null},
      {"emp_id":"5","emp_printname":"Elif Yilmaz","morning_in":"D 08:59:30","evening_out":null,"total_work_hours":null},
      {"emp_id":"6","emp_printname":"Farid Haddad","morning_in":"D 09:02:00","evening_out":"D 17:32:00","total_work_hours":8.5}]})");
    rows.replace(QStringLiteral("D "), d + QLatin1Char(' '));
    return rows.toUtf8();
}

// Besides the usual active rows, these include an inactive one, one with an empty print name and
// one with emp_active 2.
const QByteArray kEmployees = R"({"success":true,"data":[
  {"emp_id":"E-11","emp_printname":"Amara Okafor","emp_designation":"Operations Manager","emp_active":1},
  {"emp_id":"E-12","emp_printname":"Bruno Silva","emp_designation":"Dispatcher","emp_active":1},
  {"emp_id":"E-13","emp_printname":"Chen Wei","emp_designation":"Accountant","emp_active":1},
  {"emp_id":"E-14","emp_printname":"Dana Kowalski","emp_designation":"HR Officer","emp_active":1},
  {"emp_id":"E-15","emp_printname":"Grace Mensah","emp_designation":"Receptionist","emp_active":0},
  {"emp_id":"E-16","emp_printname":"","emp_designation":"Driver","emp_active":2}]})";

void shootConsole(TestHttpServer &server, const QString &suffix) {
    // Saved configuration pointing at the test server and a logged-in admin are stored before any
    // console screen opens.
    ConfigService::setAllConfig(server.url(QStringLiteral("/vantrel")), QStringLiteral("1"),
                                QStringLiteral("Acme Logistics"), QStringLiteral("1"),
                                QStringLiteral("Head Office"));
    ApiService::saveLoggedInAdmin(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"),
                                  QStringLiteral("5"), QStringLiteral("admin"));
    // The handler captures these three by reference, so each block below changes what the server
    // answers by setting them, without installing a new handler.
    bool statsOk = true;
    bool noActivity = false;
    int delay = 0;
    server.setHandler([&](const TestHttpServer::Request &r) -> std::optional<TestHttpServer::Response> {
        // Replies are chosen by endpoint name; any other endpoint gets no reply from this handler.
        const QString e = TestHttpServer::endpointOf(r);
        TestHttpServer::Response out;
        if (e == QLatin1String("stats"))
            out = TestHttpServer::json(
                statsOk ? R"({"success":true,"data":{"present":"5","absent":1,"late":2,"total":6}})"
                        : R"({"success":false})");
        else if (e == QLatin1String("attendance"))
            out = TestHttpServer::json(noActivity ? QByteArray(R"({"success":true,"data":[]})")
                                                  : attendanceToday());
        else if (e == QLatin1String("employees"))
            out = TestHttpServer::json(kEmployees);
        else
            return std::nullopt;
        // The current delay is applied to every reply the handler builds.
        out.delayMs = delay;
        return out;
    });
    {
        // With a 4 s delay the data is still pending when the shot is taken, giving the loading
        // state; delay returns to 0 before the next block opens its screen.
        delay = 4000;
        Stage stage;
        stage.open(new DashboardScreen());
        shoot(&stage.app, QStringLiteral("dashboard-loading") + suffix);
        delay = 0;
    }
    {
        Stage stage;
        auto *dash = stage.open(new DashboardScreen());
        // A further 400 ms on top of open's 250 lets the immediate replies arrive.
        settle(400);
        shoot(&stage.app, QStringLiteral("dashboard-loaded") + suffix);
        stage.app.resize(VantrelApp::defaultWidth, 1480); // the whole page at once
        settle(200);
        shoot(&stage.app, QStringLiteral("dashboard-loaded-full") + suffix);
        // Back to the default size before opening the drawer, so the drawer shot matches the other
        // pictures.
        stage.app.resize(VantrelApp::defaultWidth, VantrelApp::defaultHeight);
        settle(200);
        dash->openDrawer();
        settle(400);
        shoot(&stage.app, QStringLiteral("dashboard-drawer") + suffix);
    }
    {
        // A failed stats reply and an empty attendance list give the empty dashboard; both flags
        // are restored right after the shot so later screens get normal data.
        statsOk = false;
        noActivity = true;
        Stage stage;
        stage.open(new DashboardScreen());
        settle(400);
        shoot(&stage.app, QStringLiteral("dashboard-empty-nostats") + suffix);
        statsOk = true;
        noActivity = false;
    }
    {
        Stage stage;
        auto *emp = stage.open(new EmployeesScreen());
        settle(400);
        shoot(&stage.app, QStringLiteral("employees") + suffix);
        // Each text change is followed only by shoot's own 60 ms settle before the picture.
        emp->searchField()->setText(QStringLiteral("off"));
        shoot(&stage.app, QStringLiteral("employees-search") + suffix);
        emp->searchField()->setText(QStringLiteral("zzz"));
        shoot(&stage.app, QStringLiteral("employees-empty") + suffix);
    }
    {
        Stage stage;
        auto *report = stage.open(new ReportScreen());
        settle(400);
        shoot(&stage.app, QStringLiteral("report-today") + suffix);
        // The flag is set before the picked date's request goes out, so that request gets an empty
        // list; it is cleared before the second pick to give a day with records.
        noActivity = true;
        report->applyPickedDate(QDate::currentDate().addDays(-40));
        settle(400);
        shoot(&stage.app, QStringLiteral("report-past-empty") + suffix);
        noActivity = false;
        report->applyPickedDate(QDate::currentDate().addDays(-1));
        settle(400);
        shoot(&stage.app, QStringLiteral("report-past-day") + suffix);
    }
    {
        Stage stage;
        stage.open(new SettingsScreen());
        settle(300);
        shoot(&stage.app, QStringLiteral("settings") + suffix);
    }
    {
        Stage stage;
        stage.open(new EnrollScreen());
        settle(300);
        shoot(&stage.app, QStringLiteral("enroll") + suffix);
    }
    // Clearing the handler before returning matters because it refers to locals of this function
    // by reference.
    server.setHandler(nullptr);
}

void shootAll(TestHttpServer &server, const QString &suffix) {
    // Splash: settled, and mid-entrance.
    {
        Stage stage;
        auto *splash = stage.open(new SplashScreen());
        splash->setFrameForTesting(1.0, 0.0);
        shoot(&stage.app, QStringLiteral("splash") + suffix);
        splash->setFrameForTesting(0.35, 0.5);
        shoot(&stage.app, QStringLiteral("splash-entrance") + suffix);
    }
    // Configuration.
    {
        // Logging out and pointing the deployment default at the test server make the
        // configuration screen load its directory from this server.
        ApiService::logout();
        Deployment::setForTesting({QStringLiteral("k"), server.url(QStringLiteral("/vantrel"))});
        auto slow = TestHttpServer::json(kDirectory);
        // A 3 s delay keeps the first shot in the loading state; the 3.2 s settle outlasts it for
        // the loaded shot.
        slow.delayMs = 3000;
        server.enqueue(slow);
        Stage stage;
        stage.open(new ConfigScreen());
        shoot(&stage.app, QStringLiteral("config-loading") + suffix);
        settle(3200);
        shoot(&stage.app, QStringLiteral("config-loaded") + suffix);
    }
    {
        // An empty directory list gives the empty-data error.
        server.enqueue(TestHttpServer::json(R"({"success":true,"data":[]})"));
        Stage stage;
        stage.open(new ConfigScreen());
        settle(300);
        shoot(&stage.app, QStringLiteral("config-error-empty") + suffix);
        auto *screen = qobject_cast<ConfigScreen *>(stage.app.navigator()->current());
        // A non-http link is set and loading retried with no wait, so the shot shows the link
        // error; then a local link expected to fail gets 600 ms for the request to end, and saving
        // with no company picked gives the company error.
        screen->apiLinkField()->setText(QStringLiteral("ftp://example.com"));
        screen->loadCompanyLocationOptions();
        shoot(&stage.app, QStringLiteral("config-error-link") + suffix);
        screen->apiLinkField()->setText(QStringLiteral("http://127.0.0.1:9/closed"));
        screen->loadCompanyLocationOptions();
        settle(600);
        shoot(&stage.app, QStringLiteral("config-error-failed") + suffix);
        screen->saveConfig();
        shoot(&stage.app, QStringLiteral("config-error-company") + suffix);
    }
    // Sign-in.
    {
        ConfigService::setAllConfig(server.url(QStringLiteral("/vantrel")), QStringLiteral("1"),
                                    QStringLiteral("Acme"), QStringLiteral("1"),
                                    QStringLiteral("Head Office"));
        // Admins arrive after 2.5 s; the 2.7 s settle outlasts that.
        auto slow = TestHttpServer::json(kAdmins);
        slow.delayMs = 2500;
        server.enqueue(slow);
        Stage stage;
        auto *login = stage.open(new LoginScreen());
        shoot(&stage.app, QStringLiteral("login-loading") + suffix);
        settle(2700);
        shoot(&stage.app, QStringLiteral("login-loaded") + suffix);
        // Signing in with no admin chosen, then with an admin but an empty password, gives the two
        // validation errors shot here.
        login->login();
        shoot(&stage.app, QStringLiteral("login-error-select") + suffix);
        login->selectAdmin(QStringLiteral("1"));
        login->login();
        shoot(&stage.app, QStringLiteral("login-error-password") + suffix);
        login->passwordField()->setText(QStringLiteral("secret"));
        // The refusal is delayed 1.5 s so the shot after 200 ms shows the busy state, and the
        // further 1.5 s wait lets the refusal message appear.
        auto refusal = TestHttpServer::json(R"({"success":false,"message":"Invalid username or password."})");
        refusal.delayMs = 1500;
        server.enqueue(refusal);
        login->login();
        settle(200);
        shoot(&stage.app, QStringLiteral("login-busy") + suffix);
        settle(1500);
        shoot(&stage.app, QStringLiteral("login-error-invalid") + suffix);
    }
    {
        server.enqueue(TestHttpServer::json(R"({"success":true,"data":[]})"));
        // A 640-pixel-high window with an empty admin list gives the compact empty layout.
        Stage stage(VantrelApp::defaultWidth, 640);
        stage.open(new LoginScreen());
        settle(300);
        shoot(&stage.app, QStringLiteral("login-empty-compact") + suffix);
    }
    {
        // An HTML body with status 502 drives the load-failure state.
        server.enqueue(TestHttpServer::text("<h1>Bad gateway</h1>", "text/html", 502));
        Stage stage;
        stage.open(new LoginScreen());
        settle(300);
        shoot(&stage.app, QStringLiteral("login-error-load") + suffix);
    }
    shootConsole(server, suffix);
}

} // namespace

int main(int argc, char **argv) {
    // The platform plugin is chosen when QApplication is built, so offscreen must be set before
    // it; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VantrelApp::prepareApplication();
    // Pictures show no hover: the pointer waits outside every window.
    QCursor::setPos(-1000, -1000);
    // The first argument names the output folder, defaulting to shots in the working directory;
    // mkpath creates it with any missing parents.
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(g_out);
    QTemporaryDir dir;
    // Preferences go to a file inside a temporary folder that is removed when dir is destroyed at
    // the end of main, and the token vault is kept in memory.
    PreferenceStore::useFileForTesting(dir.filePath(QStringLiteral("store.ini")));
    TokenVault::useMemoryForTesting();
    TestHttpServer server;
    // The directory fixture becomes the server's default response, and the deployment default link
    // points at this server.
    server.setDefaultResponse(TestHttpServer::json(kDirectory));
    Deployment::setForTesting({QStringLiteral("k"), server.url(QStringLiteral("/vantrel"))});

    ThemeService::loadTheme();
    shootAll(server, QString());
    // The second pass repeats every group in dark mode, with -dark appended to each file name; the
    // 300 ms settle lets the theme change reach the widgets first.
    ThemeService::setDarkMode(true);
    settle(300);
    shootAll(server, QStringLiteral("-dark"));
    return 0;
}
