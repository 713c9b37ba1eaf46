/*
 * Builds and animates the console's slide-in navigation drawer. open() reuses or creates the
 * drawer over its host and runs m_slide from 0 to 1. Each animation step stores m_progress,
 * repositions the panel through resizeEvent and repaints the darkened scrim. dismiss() runs the
 * same animation back to 0 and deletes the drawer when it finishes. The header's values are read
 * once, at construction, from ApiService and ConfigService. go() and logout() keep the host in a
 * QPointer and call dismiss() before acting on the host.
 */
#include "screens/app_drawer.h"

#include "screens/console_rules.h"
#include "screens/employees_screen.h"
#include "screens/enroll_screen.h"
#include "screens/login_screen.h"
#include "screens/report_screen.h"
#include "screens/settings_screen.h"
#include "screens/splash_screen.h"
#include "services/api_service.h"
#include "services/config_service.h"
#include "utils/errors.h"
#include "widgets/console_kit.h"
#include "widgets/navigator.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace ConsoleRules;

namespace {

// Paints the drawer's header: a gradient background, a round avatar with the initial and a green
// status dot, the name, optional company and location lines, and the role pill.
class DrawerHeaderPanel : public QWidget {
public:
    explicit DrawerHeaderPanel(const AppDrawer::Header &h, QWidget *parent)
        : QWidget(parent)
        , m_h(h) {
        // 170 pixels when a company or location line will be drawn, 140 otherwise; with both lines
        // the role pill sits near y 106, and with neither near y 62.
        setFixedHeight(hasLocationLine() || !m_h.companyName.isEmpty() ? 170 : 140);
    }

protected:
    // True when paintEvent draws a location line, either with its name or with the "Location"
    // placeholder.
    bool hasLocationLine() const { return !m_h.locationName.isEmpty() || !m_h.locId.isEmpty(); }

    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, Colors::primary);
        g.setColorAt(1, Colors::blue2);
        p.fillRect(rect(), g);
        const QRectF avatar(20, 24, 76, 76);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 61));
        p.drawEllipse(avatar);
        p.setPen(Qt::white);
        p.setFont(Fonts::poppins(26, QFont::Bold));
        p.drawText(avatar, Qt::AlignCenter, m_h.initial);
        // The 14-pixel dot covers the avatar's lower right, ending 2 pixels inside its bounding
        // box.
        const QRectF dot(avatar.right() - 16, avatar.bottom() - 16, 14, 14);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Colors::green);
        p.drawEllipse(dot);

        // The text column starts 16 pixels right of the avatar (x = 112) and keeps a 16-pixel
        // right margin.
        const double x = avatar.right() + 16;
        const double w = width() - x - 16;
        double y = 26;
        p.setPen(Qt::white);
        p.setFont(Fonts::poppins(18, QFont::Bold));
        p.drawText(QRectF(x, y, w, 26), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(m_h.displayName, Qt::ElideRight, int(w)));
        y += 30;
        // Draws one icon-and-text line and moves y down 22. The main text is elided to fit. The
        // dimmer detail follows it only when the full text leaves room: with w = 200 and text 150
        // pixels wide, 169 < 200, so the detail gets 31 pixels, elided.
        const auto info = [&](const QString &icon, const QString &text, const QString &detail) {
            Paint::icon(p, QRectF(x, y, 14, 18), icon, QColor(255, 255, 255, 178), 13);
            QString line = text;
            p.setFont(Fonts::poppins(12, QFont::Medium));
            const QFontMetrics fm(p.font());
            const int textW = fm.horizontalAdvance(text);
            p.setPen(Qt::white);
            p.drawText(QRectF(x + 19, y, w - 19, 18), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(text, Qt::ElideRight, int(w - 19)));
            if (!detail.isEmpty() && textW + 19 < w) {
                p.setPen(QColor(255, 255, 255, 153));
                p.setFont(Fonts::poppins(11));
                p.drawText(QRectF(x + 19 + textW, y, w - 19 - textW, 18), Qt::AlignLeft | Qt::AlignVCenter,
                           QFontMetrics(p.font()).elidedText(QStringLiteral("  ") + detail, Qt::ElideRight,
                                                             int(w - 19 - textW)));
            }
            y += 22;
        };
        if (!m_h.companyName.isEmpty())
            info(QStringLiteral("business"), m_h.companyName,
                 m_h.comId.isEmpty() ? QString() : QStringLiteral("ID: ") + m_h.comId);
        if (!m_h.locationName.isEmpty())
            info(QStringLiteral("location_on"), m_h.locationName,
                 m_h.locId.isEmpty() ? QString() : QStringLiteral("ID: ") + m_h.locId);
        else if (!m_h.locId.isEmpty())
            info(QStringLiteral("location_on"), QStringLiteral("Location"),
                 QStringLiteral("ID: ") + m_h.locId);
        y += 6;
        Paint::pill(p, QPointF(x, y), Qt::AlignLeft | Qt::AlignTop, m_h.role,
                    Fonts::poppins(11, QFont::DemiBold), Colors::cyan, 0.24, 0.45, QMarginsF(10, 2, 10, 2),
                    Qt::white);
    }

private:
    AppDrawer::Header m_h;
};

// One 44-pixel drawer row with an icon, a label and a chevron. It is tinted while hovered or
// focused.
class DrawerItem : public QAbstractButton {
public:
    DrawerItem(const QString &icon, const QString &label, QColor color, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(icon)
        , m_color(color) {
        setText(label);
        setFixedHeight(44);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus())
            p.fillRect(rect(), QColor(0x1A, 0x3C, 0x8F, 12));
        // A default, invalid colour means the standard dark text; of the rows built here, only
        // Logout passes a colour (red).
        const QColor c = m_color.isValid() ? m_color : Colors::dark;
        Paint::icon(p, QRectF(16, 0, 24, height()), m_icon, c, 20);
        p.setPen(c);
        p.setFont(Fonts::poppins(14, QFont::Medium));
        p.drawText(QRectF(56, 0, width() - 90, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        Paint::icon(p, QRectF(width() - 36, 0, 24, height()), QStringLiteral("chevron_right"),
                    Colors::chevron, 18);
    }
    // paintEvent reads the hover state from underMouse(), so entering and leaving only need a
    // repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    QString m_icon;
    QColor m_color;
};

// A small grey bold caption that heads a group of rows, with 16 pixels above it.
QWidget *sectionCaption(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont f = Fonts::poppins(10, QFont::Bold, 1.2);
    label->setFont(f);
    label->setContentsMargins(16, 16, 16, 4);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Colors::grey);
    label->setPalette(pal);
    return label;
}

} // namespace

AppDrawer::Header AppDrawer::headerFrom(const std::optional<AdminUser> &admin,
                                        const QMap<QString, QString> &config) {
    Header h;
    // Falls back to "Logged In User" when there is no administrator or the username is empty. The
    // role comes from the group id, or from nothing without an administrator.
    h.displayName = admin && !admin->username.isEmpty() ? admin->username : QStringLiteral("Logged In User");
    h.initial = h.displayName.isEmpty() ? QStringLiteral("?") : initial(h.displayName, true);
    h.role = buildAdminRole(admin ? std::optional<QString>(admin->groupId) : std::nullopt);
    h.companyName = config.value(QStringLiteral("companyName"));
    h.locationName = config.value(QStringLiteral("locationName"));
    // The stored id wins whenever its key is there, even empty; the administrator's only without a key.
    h.comId = config.contains(QStringLiteral("comId")) ? config.value(QStringLiteral("comId"))
                                                       : (admin ? admin->comId : QString());
    h.locId = config.contains(QStringLiteral("locId")) ? config.value(QStringLiteral("locId"))
                                                       : (admin ? admin->locId : QString());
    return h;
}

AppDrawer::AppDrawer(Screen *host)
    : QWidget(host)
    , m_host(host) {
    setObjectName(QStringLiteral("AppDrawer"));
    setFocusPolicy(Qt::StrongFocus);
    std::optional<AdminUser> admin;
    QMap<QString, QString> config;
    // If either read throws AppError, both results are discarded. The header then shows only the
    // fallbacks: no company or location line.
    try {
        admin = ApiService::getLoggedInAdmin();
        config = ConfigService::getAllConfig();
    } catch (const AppError &) {
        admin.reset();
        config.clear();
    }
    m_header = headerFrom(admin, config);
    build();
    m_slide.setDuration(220);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    // Each frame stores the progress and calls resizeEvent(nullptr), which ignores its argument,
    // to move the panel. The repaint redraws the scrim's opacity.
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toDouble();
        resizeEvent(nullptr);
        update();
    });
    // Finishing the opening slide does nothing. Only a finished closing slide deletes the drawer.
    connect(&m_slide, &QVariantAnimation::finished, this, [this] {
        if (m_closing)
            deleteLater();
    });
}

AppDrawer *AppDrawer::open(Screen *host) {
    // There is at most one drawer per host. A second call returns the open drawer without
    // restarting its animation.
    if (auto *existing = host->findChild<AppDrawer *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *drawer = new AppDrawer(host);
    drawer->setGeometry(host->rect());
    drawer->show();
    drawer->raise();
    // Focus lets Escape reach keyPressEvent.
    drawer->setFocus();
    drawer->m_slide.setStartValue(0.0);
    drawer->m_slide.setEndValue(1.0);
    drawer->m_slide.start();
    return drawer;
}

void AppDrawer::dismiss() {
    // Repeated calls are ignored once closing. Mouse transparency lets clicks fall through to the
    // host during the slide-out.
    if (m_closing)
        return;
    m_closing = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_slide.stop();
    // Reversing from the current progress means a drawer closed while half open slides back from
    // there, for example from 0.4 to 0.
    m_slide.setStartValue(m_progress);
    m_slide.setEndValue(0.0);
    m_slide.start();
}

void AppDrawer::build() {
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    m_panel->setAutoFillBackground(true);
    // Stops clicks on the panel from reaching the drawer's mousePressEvent, which would dismiss
    // it.
    m_panel->setAttribute(Qt::WA_NoMousePropagation);
    QPalette pal = m_panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_panel->setPalette(pal);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DrawerHeaderPanel(m_header, m_panel));

    auto *scroll = new QScrollArea(m_panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; the scroll area takes it over through setWidget below.
    auto *list = new QWidget();
    list->setAutoFillBackground(true);
    list->setPalette(pal);
    auto *items = new QVBoxLayout(list);
    items->setContentsMargins(0, 8, 0, 8);
    items->setSpacing(0);
    // Each row's object name is its label, so a row can be found by its text. A row whose onTap is
    // null is drawn but connects nothing.
    const auto item = [&](const char *icon, const char *label, std::function<void()> onTap,
                          QColor color = {}) {
        auto *b = new DrawerItem(QString::fromLatin1(icon), QString::fromLatin1(label), color, list);
        b->setObjectName(QString::fromLatin1(label));
        if (onTap)
            connect(b, &QAbstractButton::clicked, this, onTap);
        items->addWidget(b);
    };
    items->addWidget(sectionCaption(QStringLiteral("MAIN"), list));
    item("person_outline", "My Profile", nullptr);
    // Dashboard only closes the drawer, leaving the host screen in front.
    item("dashboard", "Dashboard", [this] { dismiss(); });
    items->addWidget(sectionCaption(QStringLiteral("REPORTS"), list));
    // Screens are created only when tapped and handed to go(), which either pushes or deletes
    // them.
    item("bar_chart", "Attendance Report", [this] { go(new ReportScreen()); });
    item("calendar_month", "Monthly Summary", nullptr);
    item("groups", "Department Report", nullptr);
    items->addWidget(sectionCaption(QStringLiteral("MANAGEMENT"), list));
    item("badge", "Employee List", [this] { go(new EmployeesScreen()); });
    item("face", "Face Registration", [this] { go(new EnrollScreen()); });
    items->addWidget(sectionCaption(QStringLiteral("SYSTEM"), list));
    item("settings", "Settings", [this] { go(new SettingsScreen()); });
    item("notifications", "Notifications", nullptr);
    item("help_outline", "Help & Support", nullptr);
    // Divider: a 24-pixel strip holding a 1-pixel line inset 16 pixels on each side.
    auto *line = new QWidget(list);
    line->setFixedHeight(24);
    auto *lineLayout = new QVBoxLayout(line);
    lineLayout->setContentsMargins(16, 11, 16, 12);
    auto *rule = new QWidget(line);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette rp = rule->palette();
    rp.setColor(QPalette::Window, Colors::line);
    rule->setPalette(rp);
    lineLayout->addWidget(rule);
    items->addWidget(line);
    item(
        "logout", "Logout", [this] { logout(); }, Colors::red);
    // Keeps the rows packed at the top when the list is shorter than the scroll area.
    items->addStretch();
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    // Added outside the scroll area, so the version stays at the panel's bottom.
    auto *footer = new QLabel(SplashScreen::versionLabel, m_panel);
    footer->setAlignment(Qt::AlignCenter);
    footer->setFont(Fonts::poppins(12));
    footer->setContentsMargins(0, 8, 0, 16);
    QPalette fp = footer->palette();
    fp.setColor(QPalette::WindowText, Colors::chevron);
    footer->setPalette(fp);
    column->addWidget(footer);
}

void AppDrawer::go(Screen *screen) {
    // The host is copied first and checked after dismiss(). It may already be gone, and then the
    // new screen is deleted rather than left without an owner.
    QPointer<Screen> host = m_host;
    dismiss();
    if (host && host->navigator())
        host->navigator()->push(screen);
    else
        delete screen;
}

void AppDrawer::logout() {
    // The drawer closes even if logout fails. A failed logout changes nothing else. After success,
    // the whole navigation stack becomes the login screen, but only if the host still exists,
    // reports itself shown and has a navigator.
    QPointer<Screen> host = m_host;
    dismiss();
    try {
        ApiService::logout();
    } catch (const AppError &) {
        return; // nothing is shown; the console stays as it was
    }
    if (host && host->isShown() && host->navigator())
        host->navigator()->replaceAll(new LoginScreen());
}

void AppDrawer::resizeEvent(QResizeEvent *) {
    // The drawer always covers its parent; this also runs with a null event on every animation
    // step.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    const int w = int(width() * 0.8);
    // The panel is 80 % of the width and moves from -w to 0 as progress goes from 0 to 1. Example:
    // width 500 gives w 400; at progress 0.5 the panel's x is -200.
    m_panel->setGeometry(int(-w + w * m_progress), 0, w, height());
}

void AppDrawer::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The scrim's alpha grows from 0 to 138 with progress: 69 at 0.5.
    p.fillRect(rect(), QColor(0, 0, 0, int(138 * m_progress)));
}

void AppDrawer::mousePressEvent(QMouseEvent *) {
    // Only the scrim reaches here: the panel takes its own clicks.
    dismiss();
}

void AppDrawer::keyPressEvent(QKeyEvent *e) {
    // Escape closes the drawer; other keys go to QWidget's default handling.
    if (e->key() == Qt::Key_Escape)
        dismiss();
    else
        QWidget::keyPressEvent(e);
}
