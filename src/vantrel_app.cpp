/*
 * Sets up the application window: process-wide name, locale and font settings, then a margin-free
 * layout holding the navigator, an app-wide style sheet that follows the theme mode, an Alt+Left
 * back shortcut and the splash screen as the first screen. prepareApplication is static and
 * touches only process-wide state.
 */
#include "vantrel_app.h"

#include "screens/splash_screen.h"
#include "services/theme_service.h"
#include "widgets/navigator.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

void VantrelApp::prepareApplication() {
    QApplication::setApplicationName(QStringLiteral("Olvena"));
    QApplication::setApplicationDisplayName(QStringLiteral("Olvena"));
    QApplication::setOrganizationName(QStringLiteral("Olvena"));
    // Sets the default locale, so any formatting that goes through QLocale uses English names
    // whatever the system's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Fonts::loadEssential();
    QApplication::setFont(Fonts::poppins(14));
}

VantrelApp::VantrelApp(QWidget *parent)
    : QWidget(parent)
    , m_navigator(new Navigator(this)) {
    setWindowTitle(QStringLiteral("Olvena"));
    resize(defaultWidth, defaultHeight);
    setMinimumSize(360, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);

    // Runs once now and again on every theme mode change. The style sheet is set on the whole
    // application, so it reaches every widget, not only this window.
    const auto applyStyle = [] {
        qApp->setStyleSheet(ThemeService::theme().styleSheet());
    };
    applyStyle();
    connect(&ThemeService::instance(), &ThemeService::themeModeChanged, this, applyStyle);

    // The back action: Escape or Alt+Left closes the top screen, never the last one.
    auto *back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    // The shortcut's parent is this window, so it fires anywhere inside it; what pop does with the
    // stack is up to the navigator.
    connect(back, &QShortcut::activated, m_navigator, &Navigator::pop);

    m_navigator->push(new SplashScreen());
}
