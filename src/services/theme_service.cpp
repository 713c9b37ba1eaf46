/*
 * Holds the process-wide light or dark choice and the theme painted now, blending between the two
 * with a QVariantAnimation. apply records the mode. It then either starts the animation from
 * whatever is on screen toward the target, or jumps straight there and emits once. Each animation
 * step recomputes m_current and emits themeChanged. themeModeChanged fires only when the mode
 * really changes.
 */
#include "services/theme_service.h"

#include "services/config_service.h"
#include "utils/errors.h"

ThemeService &ThemeService::instance() {
    // Allocated once and never deleted, so it lives until the process ends.
    static ThemeService *service = new ThemeService();
    return *service;
}

ThemeService::ThemeService()
    : m_from(AppTheme::light())
    , m_to(m_from)
    , m_current(m_from) {
    m_animation.setDuration(animationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // v is the eased factor, 0 at m_from and 1 at m_to.
        m_current = Theme::blend(m_from, m_to, v.toDouble());
        Q_EMIT themeChanged();
    });
}

ThemeService::Mode ThemeService::themeMode() {
    return instance().m_mode;
}

const Theme &ThemeService::theme() {
    return instance().m_current;
}

void ThemeService::loadTheme() {
    bool dark = false;
    try {
        dark = ConfigService::getDarkMode();
    } catch (const AppError &) {
        dark = false;
    }
    instance().apply(dark ? Mode::Dark : Mode::Light, false);
}

void ThemeService::setDarkMode(bool enabled) {
    ConfigService::setDarkMode(enabled);
    instance().apply(enabled ? Mode::Dark : Mode::Light, true);
}

void ThemeService::apply(Mode mode, bool animate) {
    const Theme target = mode == Mode::Dark ? AppTheme::dark() : AppTheme::light();
    const bool changed = mode != m_mode;
    m_mode = mode;
    // Stopping first lets a change made mid-animation start from the half-blended m_current.
    m_animation.stop();
    if (animate && changed) {
        m_from = m_current;
        m_to = target;
        m_animation.start();
    } else {
        // When there is no animation or the mode is unchanged, all three themes become the target,
        // and themeChanged still fires so that loadTheme paints at startup.
        m_from = m_to = m_current = target;
        Q_EMIT themeChanged();
    }
    if (changed)
        Q_EMIT themeModeChanged(mode);
}
