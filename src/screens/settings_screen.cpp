/*
 * Builds the settings screen: an admin card, sections of tiles with switches or chevrons, and a
 * logout button, all in a scroll area under an app bar. The constructor fills the card with a
 * placeholder and binds each switch to a bool member of the screen. onFirstShown then reads the
 * session and the stored config, rebuilds the card, and syncs the dark-mode switch without firing
 * its handler. AdminCard paints straight from SettingsScreen::card(), so replacing m_card and
 * calling update is the whole refresh path. Switches are found again by object name, which each
 * Tile sets to its title.
 */
#include "screens/settings_screen.h"

#include "screens/console_rules.h"
#include "screens/login_screen.h"
#include "screens/splash_screen.h"
#include "services/api_service.h"
#include "services/config_service.h"
#include "services/theme_service.h"
#include "utils/errors.h"
#include "widgets/console_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace ConsoleRules;

namespace {

// Paints the admin from the screen's current Card on each paint: a navy gradient card, a
// translucent avatar holding the initial, the name elided to one line, the meta text held to two
// lines, and a role pill below them.
class AdminCard : public QWidget {
public:
    explicit AdminCard(const SettingsScreen *screen)
        : m_screen(screen) {
        // The paint leaves the bottom 4 pixels out of the card rectangle, so the card itself is
        // 120 high.
        setFixedHeight(124);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const auto &c = m_screen->card();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, Brand::navyDeep);
        g.setColorAt(1, Brand::navy);
        Paint::card(p, QRectF(rect()).adjusted(0, 0, 0, -4), 18, g, 0.15);
        // The 72-pixel avatar is centred in those 120 pixels: 120 / 2 − 36 = 24 from the top.
        const QRectF avatar(18, (height() - 4) / 2.0 - 36, 72, 72);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 50));
        p.drawEllipse(avatar);
        p.setPen(Qt::white);
        p.setFont(Fonts::poppins(28, QFont::Bold));
        p.drawText(avatar, Qt::AlignCenter, c.initial);
        const double x = avatar.right() + 16;
        const double w = width() - x - 16;
        p.setFont(Fonts::poppins(17, QFont::Bold));
        p.drawText(QRectF(x, 16, w, 26), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(c.displayName, Qt::ElideRight, int(w)));
        p.setPen(QColor(255, 255, 255, 200));
        p.setFont(Fonts::poppins(12));
        // At most two lines, ending in an ellipsis when longer.
        const QFontMetrics fm(p.font());
        QString meta = c.meta;
        // Wraps the full meta text at width w inside a 1000-pixel-tall box, so the height shows
        // how many lines it needs.
        const QRect two = fm.boundingRect(QRect(0, 0, int(w), 1000), Qt::TextWordWrap, meta);
        if (two.height() > fm.lineSpacing() * 2) {
            // Removes one character at a time until the text plus an ellipsis fits in two lines;
            // if every character goes, the result is the ellipsis alone.
            while (!meta.isEmpty() &&
                   fm.boundingRect(QRect(0, 0, int(w), 1000), Qt::TextWordWrap, meta + QStringLiteral("…"))
                           .height() > fm.lineSpacing() * 2)
                meta.chop(1);
            meta += QStringLiteral("…");
        }
        p.drawText(QRectF(x, 44, w, fm.lineSpacing() * 2 + 2),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, meta);
        // The pill sits 8 pixels below the two-line meta area, whether the meta used one line or
        // two.
        Paint::pill(p, QPointF(x, 44 + fm.lineSpacing() * 2 + 8), Qt::AlignLeft | Qt::AlignTop, c.role,
                    Fonts::poppins(11, QFont::DemiBold), Qt::white, 0.18, 0.35, QMarginsF(10, 2, 10, 2),
                    Qt::white);
    }

private:
    // Not owned: the card is placed inside the screen's own scroll page, so the screen outlives
    // it.
    const SettingsScreen *m_screen;
};

// A tile: icon in a tinted square, title, subtitle, and a switch or a chevron at the end.
class Tile : public ThemedWidget {
public:
    Tile(const QString &icon, const QString &title, const QString &subtitle, bool withSwitch)
        : m_icon(icon)
        , m_title(title)
        , m_subtitle(subtitle) {
        // Both the tile and its switch take the title as object name; switchNamed finds the switch
        // by that name.
        setObjectName(title);
        setFixedHeight(64);
        if (withSwitch) {
            m_switch = new Switch(this);
            m_switch->setObjectName(title);
        } else {
            setCursor(Qt::PointingHandCursor);
        }
    }
    Switch *toggle() const { return m_switch; }

protected:
    void resizeEvent(QResizeEvent *) override {
        if (m_switch)
            m_switch->move(width() - 16 - m_switch->width(), (height() - m_switch->height()) / 2);
    }
    void paintEvent(QPaintEvent *) override {
        const Theme &t = ThemeService::theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(14, (height() - 32) / 2.0, 32, 32);
        QPainterPath path;
        path.addRoundedRect(box, 9, 9);
        p.fillPath(path, Paint::withAlpha(t.primary, 0.10));
        Paint::icon(p, box, m_icon, t.primary, 18);
        // Text starts at 56, which is 10 pixels right of the 32-pixel icon box that begins at 14.
        const double x = 52 + 4;
        // Reserves 76 pixels on the right for a switch or 44 for the chevron, so the subtitle
        // elides before reaching them.
        const double w = width() - x - (m_switch ? 76 : 44);
        p.setPen(t.text);
        p.setFont(Fonts::poppins(14, QFont::Medium));
        p.drawText(QRectF(x, 12, w, 20), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        p.setPen(t.textMuted);
        p.setFont(Fonts::poppins(12));
        p.drawText(QRectF(x, 33, w, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(m_subtitle, Qt::ElideRight, int(w)));
        if (!m_switch)
            Paint::icon(p, QRectF(width() - 40, 0, 24, height()), QStringLiteral("chevron_right"),
                        t.textMuted, 20);
    }

private:
    QString m_icon, m_title, m_subtitle;
    Switch *m_switch = nullptr;
};

// Stacks tiles in one card and inserts a 1-pixel divider widget before every tile except the
// first; the divider widgets only reserve space, and paintEvent draws the visible lines at their
// positions.
class SectionCard : public ThemedWidget {
public:
    SectionCard() {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 4, 0, 4);
        m_layout->setSpacing(0);
    }
    void add(QWidget *tile) {
        // A non-empty layout means a tile is already present, so the divider goes between that
        // tile and the new one.
        if (m_layout->count() > 0) {
            auto *divider = new QWidget(this);
            divider->setFixedHeight(1);
            divider->setObjectName(QStringLiteral("divider"));
            m_dividers.append(divider);
            m_layout->addWidget(divider);
        }
        m_layout->addWidget(tile);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const Theme &t = ThemeService::theme();
        QPainter p(this);
        Paint::card(p, QRectF(rect()).adjusted(0, 0, 0, -2), 16, t.card, t.dark ? 0.2 : 0.06);
        // Dividers indented 52 from the left.
        p.setPen(QPen(t.dark ? t.divider : QColor(0xE2, 0xE8, 0xF0), 1));
        // Each line runs from 52 to 16 pixels short of the right edge, half a pixel below the
        // divider's top so the 1-pixel pen is centred on its row.
        for (QWidget *d : m_dividers)
            p.drawLine(QPointF(52, d->y() + 0.5), QPointF(width() - 16, d->y() + 0.5));
    }

private:
    QVBoxLayout *m_layout;
    QList<QWidget *> m_dividers;
};

// A red full-width button with an icon.
class DangerButton : public QAbstractButton {
public:
    // Has no parent here; the screen's column layout takes it when the button is added.
    explicit DangerButton(const QString &text) {
        setText(text);
        setFixedHeight(52);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        // Darker red while hovered; enterEvent and leaveEvent only request the repaint that
        // switches the colour.
        p.fillPath(path, underMouse() ? Colors::red.darker(110) : Colors::red);
        const QFont f = Fonts::poppins(15, QFont::DemiBold);
        const int tw = QFontMetrics(f).horizontalAdvance(text());
        // Centres the icon and the text as one unit, 30 pixels of icon and gap plus the text
        // width, so x is where the icon starts.
        const double x = (width() - tw - 30) / 2.0;
        Paint::icon(p, QRectF(x, 0, 22, height()), QStringLiteral("logout"), Qt::white, 20);
        p.setPen(Qt::white);
        p.setFont(f);
        p.drawText(QRectF(x + 30, 0, tw + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
};

} // namespace

// Builds the card text from an optional admin and a config map. With no admin the name falls back
// to a generic label. Each site id comes from siteIdOr with the config value and the admin, true
// for the company id and false for the location id.
SettingsScreen::Card SettingsScreen::cardFrom(const std::optional<AdminUser> &admin,
                                              const QMap<QString, QString> &config) {
    Card c;
    c.displayName = admin && !admin->username.isEmpty() ? admin->username : QStringLiteral("Logged In User");
    c.initial = initial(c.displayName, true);
    const QString comId = siteIdOr(config.value(QStringLiteral("comId")), admin, true);
    const QString locId = siteIdOr(config.value(QStringLiteral("locId")), admin, false);
    c.meta = buildAdminMeta(admin, comId, locId, config.value(QStringLiteral("companyName")),
                            config.value(QStringLiteral("locationName")));
    // The role is built from the admin's group id, or from nullopt when there is no admin.
    c.role = buildAdminRole(admin ? std::optional<QString>(admin->groupId) : std::nullopt);
    return c;
}

SettingsScreen::SettingsScreen(QWidget *parent)
    : Screen(parent) {
    // Starts from the no-admin card and replaces its meta so the card has text before onFirstShown
    // reads the store.
    m_card = cardFrom(std::nullopt, {});
    m_card.meta = QStringLiteral("Session details unavailable");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new AppBar(QStringLiteral("Settings"), true, this);
    // The back arrow pops this screen off the navigator.
    connect(bar->setLeading(QStringLiteral("arrow_back")), &QAbstractButton::clicked, this,
            [this] { navigator()->pop(); });
    layout->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget();
    page->setAttribute(Qt::WA_TranslucentBackground);
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(16);
    m_adminCard = new AdminCard(this);
    m_adminCard->setObjectName(QStringLiteral("adminCard"));
    col->addWidget(m_adminCard);

    // Each spec binds a switch to one bool member of the screen; a null flag gives a chevron tile
    // instead.
    struct TileSpec {
        const char *icon, *title, *subtitle;
        bool *flag;
    };
    const auto section = [&](const char *title, std::initializer_list<TileSpec> tiles) {
        auto *caption =
            makeLabel(QString::fromLatin1(title).toUpper(), 11, QFont::Bold, QColor(Brand::slate));
        caption->setFont(Fonts::poppins(11, QFont::Bold, 1.1));
        col->addWidget(caption);
        // Negative spacing takes back half of the column's 16-pixel spacing, so each card sits
        // closer to its caption.
        col->addSpacing(-8);
        auto *card = new SectionCard();
        for (const TileSpec &spec : tiles) {
            auto *tile = new Tile(QString::fromLatin1(spec.icon), QString::fromUtf8(spec.title),
                                  QString::fromUtf8(spec.subtitle), spec.flag != nullptr);
            if (Switch *toggle = tile->toggle()) {
                // The switch starts from the member's current value, which comes from the member
                // defaults in the class.
                toggle->setChecked(*spec.flag);
                bool *flag = spec.flag;
                // Dark mode goes through setDarkMode so the theme is applied and a failure can be
                // rolled back. The other switches only write their bool, and `this` as context
                // drops the connection when the screen is destroyed.
                if (flag == &m_darkMode) {
                    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { setDarkMode(on); });
                } else {
                    connect(toggle, &QAbstractButton::toggled, this, [flag](bool on) { *flag = on; });
                }
            }
            card->add(tile);
        }
        col->addWidget(card);
    };
    // Titles double as object names, so they must stay unique for switchNamed to find the intended
    // switch.
    section("Appearance", {{"dark_mode", "Dark Mode", "Switch to dark theme", &m_darkMode}});
    section("Attendance", {{"logout", "Auto Check-out", "Auto mark check-out at 6:00 PM", &m_autoCheckOut},
                           {"access_time", "Work Hours", "9:00 AM \u2013 6:00 PM", nullptr},
                           {"location_on", "Geofencing", "Restrict check-in by location", nullptr}});
    section("Biometric",
            {{"fingerprint", "Biometric Login", "Use fingerprint or Face ID to log in", &m_biometricLogin},
             {"face", "Re-enroll Face", "Update your face data", nullptr}});
    section("Notifications",
            {{"notifications", "Push Notifications", "Receive check-in/out reminders", &m_pushNotifications},
             {"schedule", "Reminder Time", "8:45 AM daily", nullptr}});
    section("Security", {{"lock", "Change Password", "Update your account password", nullptr},
                         {"security", "Two-Factor Auth", "Extra layer of security", nullptr}});
    section("About", {{"info_outline", "App Version", "Ver26.0.0.8 150426 6AM", nullptr},
                      {"description", "Terms & Privacy", "View terms of service", nullptr},
                      {"help_outline", "Help & Support", "FAQ, contact support", nullptr}});
    auto *logoutButton = new DangerButton(QStringLiteral("Logout"));
    logoutButton->setObjectName(QStringLiteral("logoutButton"));
    // Logout clears the session and, on success, replaces the whole navigator stack with the login
    // screen.
    connect(logoutButton, &QAbstractButton::clicked, this, &SettingsScreen::logout);
    col->addWidget(logoutButton);
    // The stretch keeps the cards packed at the top when the page is taller than its content.
    col->addStretch();
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);
}

void SettingsScreen::onFirstShown() {
    // The store is local: these reads finish at once.
    try {
        // Any AppError from either read falls back to the generic no-admin card, which also
        // replaces the placeholder meta.
        m_card = cardFrom(ApiService::getLoggedInAdmin(), ConfigService::getAllConfig());
    } catch (const AppError &) {
        m_card = cardFrom(std::nullopt, {});
    }
    m_adminCard->update();
    bool dark = false;
    try {
        // A failed read leaves dark mode off.
        dark = ConfigService::getDarkMode();
    } catch (const AppError &) {
    }
    // Dark mode is reloaded from the store here, while the other switches keep the values they got
    // in the constructor.
    m_darkMode = dark;
    if (Switch *toggle = switchNamed(QStringLiteral("Dark Mode"))) {
        // The blocker keeps setChecked from emitting toggled, which would call setDarkMode and
        // write the theme again.
        const QSignalBlocker block(toggle);
        toggle->setChecked(dark);
        toggle->update();
    }
}

// Searches the screen's descendants for a Switch whose object name is the tile title; returns null
// when none matches.
Switch *SettingsScreen::switchNamed(const QString &title) const {
    return findChild<Switch *>(title);
}

// Sets the flag first, then asks ThemeService to apply and store it. On AppError the flag flips
// back, and the switch is reset with its signals blocked so this method is not entered again. A
// toast then shows the error text.
void SettingsScreen::setDarkMode(bool enabled) {
    m_darkMode = enabled;
    try {
        ThemeService::setDarkMode(enabled);
    } catch (const AppError &e) {
        // The theme stays with what is stored; the switch goes back to say so.
        m_darkMode = !enabled;
        if (Switch *toggle = switchNamed(QStringLiteral("Dark Mode"))) {
            const QSignalBlocker block(toggle);
            toggle->setChecked(m_darkMode);
        }
        Toast::show(this, QStringLiteral("Could not save the theme: ") + e.text());
    }
}

void SettingsScreen::logout() {
    try {
        ApiService::logout();
    } catch (const AppError &) {
        // If the sign-out fails, no navigation happens.
        return; // the screen stays as it was
    }
    // Navigates only while the screen is still shown and attached to a navigator.
    if (isShown() && navigator())
        navigator()->replaceAll(new LoginScreen());
}
