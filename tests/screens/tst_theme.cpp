/*
 * Checks the theme service. The dark flag is stored through the config service and read back by
 * loadTheme before any screen is drawn. A failed store write leaves the mode alone, and sign-out
 * keeps the mode in memory while a fresh load starts light.
 */
#include "screen_fixture.h"

#include "screens/config_screen.h"
#include "services/theme_service.h"

#include <QProcess>

class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void darkModePersistsAndTheFirstFrameIsDark() {
        ScreenFixture f;
        ThemeService::loadTheme();
        QCOMPARE(ThemeService::themeMode(), ThemeService::Mode::Light); // nothing stored: light
        ThemeService::setDarkMode(true);
        QVERIFY(ConfigService::getDarkMode());
        QCOMPARE(ThemeService::themeMode(), ThemeService::Mode::Dark);
        // The change is animated, and ends on the dark theme.
        QTRY_COMPARE(ThemeService::theme().screenBackground, AppTheme::dark().screenBackground);

        // A restart: the stored flag is read before anything is drawn, so the first frame is dark.
        ThemeService::setDarkMode(false);
        // Waits for the animation back to light, so the next step starts from a settled light
        // theme.
        QTRY_COMPARE(ThemeService::theme().screenBackground, AppTheme::light().screenBackground);
        ConfigService::setDarkMode(true);
        // loadTheme applies the stored flag without animating, unlike setDarkMode.
        ThemeService::loadTheme();
        QCOMPARE(ThemeService::theme().screenBackground, AppTheme::dark().screenBackground); // at once
        auto *screen = f.open(new ConfigScreen());
        // A pixel in the middle of the bottom edge, two rows up, must have the dark surface
        // colour.
        const QImage frame = screen->grab().toImage();
        QCOMPARE(QColor(frame.pixel(frame.width() / 2, frame.height() - 2)).rgb(),
                 AppTheme::dark().surface.rgb());
    }

    void aFailedStoreChangesNoTheme() {
        ScreenFixture f;
        ThemeService::loadTheme();
        const auto before = ThemeService::themeMode();
        const QString path = f.dir.filePath(QStringLiteral("folder.ini"));
        QDir().mkpath(path);
        PreferenceStore::useFileForTesting(path);
        // Asks for the opposite of the current mode so the call would be a real change; the
        // directory at the store path makes the write throw AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, ThemeService::setDarkMode(before == ThemeService::Mode::Light));
        QCOMPARE(ThemeService::themeMode(), before);
        ThemeService::loadTheme(); // an unreadable store starts light
        QCOMPARE(ThemeService::themeMode(), ThemeService::Mode::Light);
    }

    void signOutKeepsTheThemeUntilRestart() {
        ScreenFixture f;
        ThemeService::setDarkMode(true);
        ApiService::logout();
        QCOMPARE(ThemeService::themeMode(), ThemeService::Mode::Dark);
        ThemeService::loadTheme(); // the next start
        QCOMPARE(ThemeService::themeMode(), ThemeService::Mode::Light);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
