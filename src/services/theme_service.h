#pragma once

#include "widgets/theme.h"

#include <QObject>
#include <QVariantAnimation>

// The process-wide theme switch. themeMode is the stored choice; theme() is what is painted now, which
// moves from the old theme to the new one over 200 ms after a change.
class ThemeService : public QObject {
    Q_OBJECT
public:
    enum class Mode { Light, Dark };

    static ThemeService &instance();

    static Mode themeMode();
    static const Theme &theme();

    // Reads the stored flag; a store that cannot be read starts light.
    static void loadTheme();
    // Stores the flag first, then switches: a theme on screen is always the stored one. Throws
    // StoreError when the flag cannot be stored, and then nothing changes.
    static void setDarkMode(bool enabled);

    static constexpr int animationMs = 200;

Q_SIGNALS:
    void themeModeChanged(ThemeService::Mode mode);
    // Every step of the animated change, and the change itself.
    void themeChanged();

private:
    ThemeService();
    void apply(Mode mode, bool animate);

    Mode m_mode = Mode::Light;
    Theme m_from;
    Theme m_to;
    Theme m_current;
    QVariantAnimation m_animation;
};
