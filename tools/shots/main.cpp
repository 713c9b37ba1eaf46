// olvena-shots: renders every screen in its telling states, from fixture data, to PNG files off
// screen. Usage: olvena-shots OUTPUT_FOLDER
#include "screens/config_screen.h"
#include "screens/dashboard_screen.h"
#include "screens/login_screen.h"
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
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

QString g_out;

void settle(int ms = 150) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void shoot(QWidget *window, const QString &name) {
    settle(60);
    const QString path = QDir(g_out).filePath(name + QStringLiteral(".png"));
    window->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

const QByteArray kDirectory = R"([
  {"ComId":"1","CompanyName":"Acme Logistics","LocId":"1","LocationName":"Head Office"},
  {"ComId":"1","CompanyName":"Acme Logistics","LocId":"2","LocationName":"North Depot"},
  {"ComId":"2","CompanyName":"Lumen Health","LocId":"3","LocationName":"City Clinic"}])";
const QByteArray kAdmins = R"({"success":true,"data":[
  {"id":"1","username":"admin","com_id":"1","loc_id":"1","group_id":"1"},
  {"id":"2","username":"supervisor","com_id":"1","loc_id":"0","group_id":"2"}]})";

struct Stage {
    VantrelApp app;
    Stage(int w = VantrelApp::defaultWidth, int h = VantrelApp::defaultHeight) {
        app.resize(w, h);
        app.show();
    }
    template <typename S> S *open(S *screen) {
        app.navigator()->replaceAll(screen);
        settle(250);
        return screen;
    }
};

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
        ApiService::logout();
        Deployment::setForTesting({QStringLiteral("k"), server.url(QStringLiteral("/vantrel"))});
        auto slow = TestHttpServer::json(kDirectory);
        slow.delayMs = 3000;
        server.enqueue(slow);
        Stage stage;
        stage.open(new ConfigScreen());
        shoot(&stage.app, QStringLiteral("config-loading") + suffix);
        settle(3200);
        shoot(&stage.app, QStringLiteral("config-loaded") + suffix);
    }
    {
        server.enqueue(TestHttpServer::json(R"({"success":true,"data":[]})"));
        Stage stage;
        stage.open(new ConfigScreen());
        settle(300);
        shoot(&stage.app, QStringLiteral("config-error-empty") + suffix);
        auto *screen = qobject_cast<ConfigScreen *>(stage.app.navigator()->current());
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
        auto slow = TestHttpServer::json(kAdmins);
        slow.delayMs = 2500;
        server.enqueue(slow);
        Stage stage;
        auto *login = stage.open(new LoginScreen());
        shoot(&stage.app, QStringLiteral("login-loading") + suffix);
        settle(2700);
        shoot(&stage.app, QStringLiteral("login-loaded") + suffix);
        login->login();
        shoot(&stage.app, QStringLiteral("login-error-select") + suffix);
        login->selectAdmin(QStringLiteral("1"));
        login->login();
        shoot(&stage.app, QStringLiteral("login-error-password") + suffix);
        login->passwordField()->setText(QStringLiteral("secret"));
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
        Stage stage(VantrelApp::defaultWidth, 640);
        stage.open(new LoginScreen());
        settle(300);
        shoot(&stage.app, QStringLiteral("login-empty-compact") + suffix);
    }
    {
        server.enqueue(TestHttpServer::text("<h1>Bad gateway</h1>", "text/html", 502));
        Stage stage;
        stage.open(new LoginScreen());
        settle(300);
        shoot(&stage.app, QStringLiteral("login-error-load") + suffix);
    }
    {
        ApiService::saveLoggedInAdmin(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                      QStringLiteral("1"), QStringLiteral("admin"));
        Stage stage;
        stage.open(new DashboardScreen());
        shoot(&stage.app, QStringLiteral("dashboard-interim") + suffix);
    }
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VantrelApp::prepareApplication();
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(g_out);
    QTemporaryDir dir;
    PreferenceStore::useFileForTesting(dir.filePath(QStringLiteral("store.ini")));
    TokenVault::useMemoryForTesting();
    TestHttpServer server;
    server.setDefaultResponse(TestHttpServer::json(kDirectory));
    Deployment::setForTesting({QStringLiteral("k"), server.url(QStringLiteral("/vantrel"))});

    ThemeService::loadTheme();
    shootAll(server, QString());
    ThemeService::setDarkMode(true);
    settle(300);
    shootAll(server, QStringLiteral("-dark"));
    return 0;
}
