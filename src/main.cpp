#include "services/theme_service.h"
#include "vantrel_app.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    VantrelApp::prepareApplication();
    // The stored brightness is in force before anything is drawn: no light first frame.
    ThemeService::loadTheme();
    VantrelApp root;
    root.show();
    return app.exec();
}
