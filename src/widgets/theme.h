#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// Every colour and component value of one theme. Painted widgets read it when they paint; the one
// stylesheet of the stock widgets is generated from it (styleSheet()).
struct Theme {
    bool dark = false;
    QColor primary, onPrimary, secondary, onSecondary, error, onError;
    QColor surface, onSurface, background, onBackground, screenBackground, divider;
    QColor appBarBackground, appBarForeground;
    QColor buttonBackground, buttonForeground;
    QColor inputFill, inputLabel, inputBorder, inputFocusedBorder;
    QColor card;
    QColor navBackground, navSelected, navUnselected;
    // Text on surfaces: the main and the secondary tone.
    QColor text, textMuted;

    // Component values.
    int buttonRadius = 12;
    int buttonPaddingVertical = 14;
    int inputRadius = 12;
    int cardRadius = 16;

    static Theme blend(const Theme &from, const Theme &to, double t);
    QString styleSheet() const;
};

namespace AppTheme {
Theme light();
Theme dark();
} // namespace AppTheme

// Fonts of the product: Poppins at a given pixel size and weight, and Material Icons.
namespace Fonts {
// Registers the bundled fonts once; safe to call again. loadAll() is the same, for callers that run
// after the first frame.
void loadEssential();
void loadAll();
QFont poppins(double pixelSize, QFont::Weight weight = QFont::Normal, double letterSpacing = 0);
QFont icons(double pixelSize);
} // namespace Fonts

// The colours the console and the branded bands use whatever the theme.
namespace Brand {
inline const QColor navy{0x1A, 0x3C, 0x8F};
inline const QColor navyDeep{0x0F, 0x25, 0x5E};
inline const QColor cyan{0x00, 0xBC, 0xD4};
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor teal{0x00, 0x96, 0x88};
inline const QColor slate{0x64, 0x74, 0x8B};
} // namespace Brand
