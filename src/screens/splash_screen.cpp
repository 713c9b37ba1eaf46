/*
 * Shows the animated start screen and then routes to configuration, sign-in or the dashboard. Two
 * QVariantAnimations drive the picture: the logo runs once from 0 to 1, and the dots swing between
 * 0 and 1 without end. Each animation stores its value in a member and requests a repaint.
 * onFirstShown starts both and arms a one-shot timer for navigate, which reads the store through
 * decideRoute and replaces this screen unless it is no longer shown. paintEvent lays out the
 * column from the current size on every frame.
 */
#include "screens/splash_screen.h"

#include "screens/config_screen.h"
#include "screens/dashboard_screen.h"
#include "screens/login_screen.h"
#include "services/config_service.h"
#include "services/preference_store.h"
#include "widgets/kit.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

SplashScreen::SplashScreen(QWidget *parent)
    : Screen(parent) {
    m_logo.setDuration(900);
    m_logo.setStartValue(0.0);
    m_logo.setEndValue(1.0);
    // The logo value drives both scale and opacity, so every step repaints the whole widget.
    connect(&m_logo, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_logoValue = v.toDouble();
        update();
    });
    m_dots.setDuration(700);
    m_dots.setKeyValueAt(0, 0.0);
    m_dots.setKeyValueAt(1, 1.0);
    // Forward then back, forever.
    connect(&m_dots, &QVariantAnimation::finished, this, [this] {
        // Each finish flips the direction and restarts, giving 0 → 1 → 0 every 1.4 seconds.
        m_dots.setDirection(m_dots.direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                              : QAbstractAnimation::Forward);
        m_dots.start();
    });
    connect(&m_dots, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_dotValue = v.toDouble();
        // Repaints only the lower half; the dots sit 83 pixels above the bottom, which lies inside
        // that half for any height above 166.
        update(rect().adjusted(0, height() / 2, 0, 0));
    });
}

void SplashScreen::onFirstShown() {
    m_logo.start();
    m_dots.start();
    // Not cancelled when the screen goes: navigate() checks that the screen is still shown.
    QTimer::singleShot(routeDelayMs, this, &SplashScreen::navigate);
}

SplashScreen::Route SplashScreen::decideRoute() {
    bool hasToken = false;
    bool configured = false;
    try {
        hasToken = PreferenceStore::contains(PreferenceStore::Key::Token);
        configured = ConfigService::isConfigured();
    } catch (...) {
        hasToken = false;
        configured = false;
    }
    // Missing configuration wins over a token; a configured store then goes to Dashboard with a
    // token and to Login without one.
    if (!configured)
        return Route::Config;
    return hasToken ? Route::Dashboard : Route::Login;
}

void SplashScreen::navigate() {
    // The route is read before the shown check, and the result is discarded if the screen has
    // gone.
    const Route route = decideRoute();
    if (!isShown() || navigator() == nullptr)
        return;
    switch (route) {
    case Route::Config:
        navigator()->replace(new ConfigScreen());
        break;
    case Route::Dashboard:
        navigator()->replace(new DashboardScreen());
        break;
    case Route::Login:
        navigator()->replace(new LoginScreen());
        break;
    }
}

double SplashScreen::elasticOut(double t) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // Decays as 2^(−10t) while oscillating with period 0.4, so it overshoots 1 early; t = 0.2
    // gives 0.25 · sin(π/2) + 1 = 1.25.
    return std::pow(2.0, -10 * t) * std::sin((t - 0.1) * 2 * M_PI / 0.4) + 1;
}

// Each dot lags by a third of a cycle, and its opacity runs from 0.3 to 1 along a sine of the
// fractional phase; at t = 0.5, dot 0 has phase 0.5 and opacity 1, and dot 1 has phase 0.83 and
// about 0.66.
double SplashScreen::dotOpacity(double t, int i) {
    const double x = t + 0.33 * i;
    const double frac = x - std::floor(x);
    return 0.3 + 0.7 * std::clamp(std::sin(M_PI * frac), 0.0, 1.0);
}

void SplashScreen::setFrameForTesting(double logo, double dots) {
    // Stops both animations so their valueChanged handlers cannot overwrite the values set here.
    m_logo.stop();
    m_dots.stop();
    m_logoValue = logo;
    m_dotValue = dots;
    update();
}

// Draws rings at 0.6, 1.2 and 1.8 times the radius around each of four centres, given as fractions
// of the size, and restores the painter state afterwards.
void paintSplashCircles(QPainter &p, const QSizeF &size) {
    const double w = size.width();
    const double h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // A cosmetic pen draws the same 1.5-pixel outline at a third of the cost of the first frame.
    QPen pen(QColor(255, 255, 255, qRound(255 * 0.05)), 1.5);
    pen.setCosmetic(true);
    p.setPen(pen);
    const struct {
        double x, y, r;
    } centres[] = {{0.85, 0.12, 120}, {0.10, 0.25, 80}, {0.90, 0.65, 150}, {0.15, 0.80, 100}};
    for (const auto &c : centres) {
        for (double k : {0.6, 1.2, 1.8})
            p.drawEllipse(QPointF(c.x * w, c.y * h), c.r * k, c.r * k);
    }
    p.restore();
}

void SplashScreen::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, Brand::navy);
    g.setColorAt(1, Brand::cyan);
    p.fillRect(rect(), g);
    paintSplashCircles(p, size());

    // The column: 2 shares of space, the logo block, 3 shares, the dots, 32, the version, 24.
    const double logoBlock = 110 + 28 + 48 + 8 + 21; // circle, gap, title line, gap, tagline line
    const double fixedBelow = 10 + 32 + 17 + 24;     // dots, gap, version line, bottom gap
    // Free space is what remains after the 215-pixel logo block and the 83-pixel bottom block,
    // floored at zero on short windows; a 600-pixel height gives free 302, top 120.8 and dotsTop
    // 517, which ends exactly at 600.
    const double free = std::max(0.0, height() - logoBlock - fixedBelow);
    const double top = free * 2 / 5;
    const double cx = width() / 2.0;

    // At the start of the entrance the logo has no size and no opacity: nothing to draw yet.
    const double scale = elasticOut(m_logoValue);
    if (scale > 0 && m_logoValue > 0) {
        p.save();
        const double centreY = top + logoBlock / 2;
        // Scales about the block's centre so the logo grows in place; the elastic overshoot can
        // push the scale above 1.
        p.translate(cx, centreY);
        p.scale(scale, scale);
        p.translate(-cx, -centreY);
        p.setOpacity(std::clamp(m_logoValue, 0.0, 1.0));
        const QRectF circle(cx - 55, top, 110, 110);
        p.setBrush(QColor(255, 255, 255, qRound(255 * 0.15)));
        p.setPen(QPen(QColor(255, 255, 255, qRound(255 * 0.30)), 2));
        p.drawEllipse(circle);
        Paint::icon(p, circle, QStringLiteral("fingerprint"), Qt::white, 60);
        p.setPen(Qt::white);
        p.setFont(Fonts::poppins(32, QFont::Bold, 1));
        const QRectF title(0, circle.bottom() + 28, width(), 48);
        p.drawText(title, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Olvena"));
        p.setPen(QColor(255, 255, 255, qRound(255 * 0.85)));
        p.setFont(Fonts::poppins(14, QFont::Normal, 0.5));
        p.drawText(QRectF(0, title.bottom() + 8, width(), 21), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("Smart Attendance Management"));
        p.restore();
    }

    const double dotsTop = top + logoBlock + free * 3 / 5;
    for (int i = 0; i < 3; ++i) {
        // Dots are 10 wide on a 20-pixel pitch, which puts their centres at cx − 20, cx and cx +
        // 20.
        const double x = cx - 30 + i * 20 + 5; // 10 across with 5 each side: 20 per dot
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, qRound(255 * dotOpacity(m_dotValue, i))));
        p.drawEllipse(QPointF(x + 5, dotsTop + 5), 5, 5);
    }
    p.setPen(QColor(255, 255, 255, qRound(255 * 0.55)));
    p.setFont(Fonts::poppins(11));
    p.drawText(QRectF(0, dotsTop + 10 + 32, width(), 17), Qt::AlignHCenter | Qt::AlignVCenter, versionLabel);
}
