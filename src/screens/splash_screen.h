#pragma once

#include "widgets/navigator.h"

#include <QVariantAnimation>

// The first screen of every start: a short logo animation, then after three seconds the routing step.
class SplashScreen : public Screen {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

    enum class Route { Config, Dashboard, Login };
    // The routing decision from what the store holds; any failure to read counts as a fresh install.
    static Route decideRoute();
    void navigate();

    // The curve of the logo's entrance (period 0.4), with the ends fixed at 0 and 1.
    static double elasticOut(double t);
    // Opacity of dot i (0, 1, 2) at dotCtrl value t.
    static double dotOpacity(double t, int i);

    static constexpr int routeDelayMs = 3000;
    static inline const QString versionLabel = QStringLiteral("Ver26.0.0.8 150426 6AM");

    double logoProgress() const { return m_logo.currentValue().toDouble(); }
    void setFrameForTesting(double logo, double dots);

protected:
    void paintEvent(QPaintEvent *) override;
    void onFirstShown() override;

private:
    QVariantAnimation m_logo; // logoCtrl, 900 ms, once
    QVariantAnimation m_dots; // dotCtrl, 700 ms, there and back, forever
    double m_logoValue = 0;
    double m_dotValue = 0;
};

// Draws the background circles over a size.
void paintSplashCircles(class QPainter &p, const QSizeF &size);
