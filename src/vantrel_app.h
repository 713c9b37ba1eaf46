#pragma once

#include <QWidget>

class Navigator;

// The application root: the window, its navigator (first screen: the splash screen) and the binding
// of the theme to everything drawn.
class VantrelApp : public QWidget {
    Q_OBJECT
public:
    explicit VantrelApp(QWidget *parent = nullptr);
    Navigator *navigator() const { return m_navigator; }

    static constexpr int defaultWidth = 440;
    static constexpr int defaultHeight = 880;

    // Toolkit-wide settings that must be in place before the first frame: title, locale, fonts.
    static void prepareApplication();

private:
    Navigator *m_navigator;
};
