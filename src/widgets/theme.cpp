/*
 * Builds the light and dark palettes, interpolates between two themes, renders the stylesheet for
 * the stock widgets, and registers and builds the fonts. blend returns a full Theme whose colours
 * are mixed and whose other fields come from the nearer side. Fonts::loadEssential must run before
 * any Poppins or icon text is drawn; poppins and icons only name families that it registered.
 * Fonts are read from the compiled resources, which initResources makes available first.
 */
#include "widgets/theme.h"

#include <QFontDatabase>

// The fonts live in the UI library's resources; a static library must register them by hand.
static void initResources() {
    // The macro is called from a function outside every namespace, as Qt requires for
    // Q_INIT_RESOURCE.
    Q_INIT_RESOURCE(resources);
}

namespace {

// QColor::fromRgba reads the value as 0xAARRGGBB, so the top byte is alpha.
QColor argb(quint32 v) {
    return QColor::fromRgba(v);
}

// Each channel, alpha included, moves linearly from a to b: t = 0 gives a, t = 1 gives b. Example:
// red 0.2 and 0.6 at t = 0.25 gives 0.2 + 0.4 × 0.25 = 0.3.
QColor mix(const QColor &a, const QColor &b, double t) {
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

namespace AppTheme {

// Only colours and the dark flag are set; the radii and padding keep the struct's defaults.
Theme light() {
    Theme t;
    t.dark = false;
    t.primary = argb(0xFF1A3C8F);
    t.onPrimary = Qt::white;
    t.secondary = argb(0xFF00BCD4);
    t.onSecondary = Qt::black;
    t.error = argb(0xFFF44336);
    t.onError = Qt::white;
    t.surface = Qt::white;
    t.onSurface = Qt::black;
    t.background = Qt::white;
    t.onBackground = Qt::black;
    t.screenBackground = argb(0xFFF5F7FA);
    t.divider = argb(0x1F000000); // the toolkit's default divider
    t.appBarBackground = argb(0xFF1A3C8F);
    t.appBarForeground = Qt::white;
    t.buttonBackground = argb(0xFF1A3C8F);
    t.buttonForeground = Qt::white;
    t.inputFill = argb(0xFFF0F4FF);
    t.inputLabel = argb(0xFF64748B);
    t.inputBorder = argb(0xFFE2E8F0);
    t.inputFocusedBorder = argb(0xFF1A3C8F);
    t.card = Qt::white;
    t.navBackground = Qt::white;
    t.navSelected = argb(0xFF1A3C8F);
    t.navUnselected = argb(0xFF64748B);
    t.text = argb(0xFF1E293B);
    t.textMuted = argb(0xFF64748B);
    return t;
}

// Same fields as light(); the two must stay in step, or blend mixes a colour with a
// default-constructed one.
Theme dark() {
    Theme t;
    t.dark = true;
    t.primary = argb(0xFF5B8CFF);
    t.onPrimary = Qt::black;
    t.secondary = argb(0xFF3DD5E7);
    t.onSecondary = Qt::black;
    t.error = argb(0xFFF44336);
    t.onError = Qt::black;
    t.surface = argb(0xFF171C28);
    t.onSurface = Qt::white;
    t.background = argb(0xFF121212);
    t.onBackground = Qt::white;
    t.screenBackground = argb(0xFF0E1420);
    t.divider = argb(0xFF334155);
    t.appBarBackground = argb(0xFF111827);
    t.appBarForeground = Qt::white;
    t.buttonBackground = argb(0xFF5B8CFF);
    t.buttonForeground = Qt::white;
    t.inputFill = argb(0xFF111827);
    t.inputLabel = argb(0xFF94A3B8);
    t.inputBorder = argb(0xFF334155);
    t.inputFocusedBorder = argb(0xFF5B8CFF);
    t.card = argb(0xFF171C28);
    t.navBackground = argb(0xFF111827);
    t.navSelected = argb(0xFF5B8CFF);
    t.navUnselected = argb(0xFF94A3B8);
    t.text = argb(0xFFF1F5F9);
    t.textMuted = argb(0xFF94A3B8);
    return t;
}

} // namespace AppTheme

Theme Theme::blend(const Theme &a, const Theme &b, double t) {
    // The dark flag and the radii cannot be mixed, so they come whole from the nearer theme: a for
    // t below 0.5, b from 0.5 up. Every colour is then overwritten by the mix.
    Theme r = t < 0.5 ? a : b;
    const auto m = [t](const QColor &x, const QColor &y) {
        return mix(x, y, t);
    };
    r.primary = m(a.primary, b.primary);
    r.onPrimary = m(a.onPrimary, b.onPrimary);
    r.secondary = m(a.secondary, b.secondary);
    r.onSecondary = m(a.onSecondary, b.onSecondary);
    r.error = m(a.error, b.error);
    r.onError = m(a.onError, b.onError);
    r.surface = m(a.surface, b.surface);
    r.onSurface = m(a.onSurface, b.onSurface);
    r.background = m(a.background, b.background);
    r.onBackground = m(a.onBackground, b.onBackground);
    r.screenBackground = m(a.screenBackground, b.screenBackground);
    r.divider = m(a.divider, b.divider);
    r.appBarBackground = m(a.appBarBackground, b.appBarBackground);
    r.appBarForeground = m(a.appBarForeground, b.appBarForeground);
    r.buttonBackground = m(a.buttonBackground, b.buttonBackground);
    r.buttonForeground = m(a.buttonForeground, b.buttonForeground);
    r.inputFill = m(a.inputFill, b.inputFill);
    r.inputLabel = m(a.inputLabel, b.inputLabel);
    r.inputBorder = m(a.inputBorder, b.inputBorder);
    r.inputFocusedBorder = m(a.inputFocusedBorder, b.inputFocusedBorder);
    r.card = m(a.card, b.card);
    r.navBackground = m(a.navBackground, b.navBackground);
    r.navSelected = m(a.navSelected, b.navSelected);
    r.navUnselected = m(a.navUnselected, b.navUnselected);
    r.text = m(a.text, b.text);
    r.textMuted = m(a.textMuted, b.textMuted);
    return r;
}

// Colours are written as #AARRGGBB so translucent values keep their alpha; %3 and %4 are each used
// twice, for text and for the border and scrollbar handle.
QString Theme::styleSheet() const {
    const auto c = [](const QColor &color) {
        return color.name(QColor::HexArgb);
    };
    // Only the stock widgets are styled here; the branded parts paint themselves.
    return QStringLiteral(
               "QWidget#Screen { background: %1; }"
               "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"
               "QToolTip { font-family: Poppins; }"
               "QComboBox QAbstractItemView { background: %2; color: %3; border: 1px solid %4;"
               " selection-background-color: %5; selection-color: %3; outline: none; }"
               "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
               "QScrollBar::handle:vertical { background: %4; border-radius: 3px; min-height: 24px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
        .arg(c(screenBackground), c(surface), c(text), c(inputBorder), c(inputFill));
}

namespace Fonts {

namespace {

// addApplicationFont returns -1 on failure; a file that fails is only warned about and the rest
// still load.
void addFonts(std::initializer_list<const char *> files) {
    for (const char *file : files) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            qWarning("font %s could not be loaded", file);
    }
}

} // namespace

void loadEssential() {
    // The static flag makes repeated calls, including through loadAll, return at once.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    initResources();
    // All five before the first frame: a family or weight drawn before it is registered stays
    // resolved to a fallback in Qt's font cache, and registering all of them costs about 3 ms.
    addFonts({":/fonts/Poppins_400Regular.ttf", ":/fonts/Poppins_700Bold.ttf",
              ":/fonts/MaterialIcons-Regular.ttf", ":/fonts/Poppins_500Medium.ttf",
              ":/fonts/Poppins_600SemiBold.ttf"});
}

void loadAll() {
    loadEssential();
}

QFont poppins(double pixelSize, QFont::Weight weight, double letterSpacing) {
    QFont f(QStringLiteral("Poppins"));
    // Rounded and kept at least 1, since a pixel size must be positive: 13.6 gives 14, 0.4 gives
    // 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(weight);
    // A spacing of 0 leaves the font's own spacing untouched; otherwise it is added in absolute
    // pixels.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QFont icons(double pixelSize) {
    QFont f(QStringLiteral("Material Icons"));
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    return f;
}

} // namespace Fonts
