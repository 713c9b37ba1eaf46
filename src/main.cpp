#include "services/theme_service.h"
#include "vantrel_app.h"

#include <QApplication>
#include <QTimer>

namespace {

// For the start-up benchmark: quit as soon as the first screen has painted once.
class FirstFrameProbe : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->inherits("SplashScreen")) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    FirstFrameProbe probe;
    if (qEnvironmentVariableIsSet("OLVENA_EXIT_AFTER_FIRST_FRAME"))
        app.installEventFilter(&probe);
    VantrelApp::prepareApplication();
    // The stored brightness is in force before anything is drawn: no light first frame.
    ThemeService::loadTheme();
    VantrelApp root;
    root.show();
    return app.exec();
}
