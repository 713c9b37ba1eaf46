#pragma once

#include "api_fixture.h"
#include "vantrel_app.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QtTest>

// The application window off screen, with the real store in a temporary folder.
struct ScreenFixture : ApiFixture {
    std::unique_ptr<VantrelApp> app;

    ScreenFixture() {
        static bool prepared = false;
        if (!prepared) {
            VantrelApp::prepareApplication();
            prepared = true;
        }
    }

    // A fresh window whose stack holds only the given screen.
    template <typename S>
    S *open(S *screen, QSize size = {VantrelApp::defaultWidth, VantrelApp::defaultHeight}) {
        app = std::make_unique<VantrelApp>();
        app->resize(size);
        app->show();
        app->navigator()->replaceAll(screen);
        return screen;
    }

    Navigator *nav() const { return app->navigator(); }

    template <typename S> S *currentAs() const { return qobject_cast<S *>(app->navigator()->current()); }
};
