/*
 * Builds the sign-in screen and keeps it in step with one State value: every handler edits m_state
 * and then calls rebuild(), the only place that pushes state into the widgets. When the screen is
 * first shown, loadEmployees() fetches the administrators. The user picks one through the
 * drop-down (selectAdmin), types the password and triggers login(), which on success stores the
 * returned identity and replaces the screen with the dashboard. Both coroutines hold a QPointer to
 * the screen and stop after each await if it was destroyed or is no longer shown.
 */
#include "screens/login_screen.h"

#include "screens/config_screen.h"
#include "screens/dashboard_screen.h"
#include "screens/screen_parts.h"
#include "services/api_service.h"
#include "services/theme_service.h"
#include "utils/errors.h"
#include "widgets/kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>

namespace {

// Prefers the application error's own text; any other exception falls back to what(), read as
// UTF-8.
QString errorText(const std::exception &e) {
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->text();
    return QString::fromUtf8(e.what());
}

// The divider with "OR LOGIN WITH" in its middle.
class OrDivider : public ThemedWidget {
public:
    OrDivider() { setFixedHeight(24); }

protected:
    // Centres the label and draws a line on each side, leaving a gap of the label's width plus 12
    // pixels of padding per side; e.g. a width of 300 and a gap of 124 give lines from 0 to 88 and
    // from 212 to 300.
    void paintEvent(QPaintEvent *) override {
        const Theme &t = ThemeService::theme();
        QPainter p(this);
        const QString text = QStringLiteral("OR LOGIN WITH");
        const QFont f = Fonts::poppins(11, QFont::Medium, 0.5);
        const int tw = QFontMetrics(f).horizontalAdvance(text) + 24;
        const int y = height() / 2;
        // In a light theme the lines use a fixed pale grey instead of the theme's divider colour.
        p.setPen(QPen(t.dark ? t.divider : QColor(0xE2, 0xE8, 0xF0), 1));
        p.drawLine(0, y, (width() - tw) / 2, y);
        p.drawLine((width() + tw) / 2, y, width(), y);
        p.setPen(t.textMuted);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, text);
    }
};

} // namespace

LoginScreen::LoginScreen(QWidget *parent)
    : Screen(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The header also carries the settings button in its own row, pushed to the top right by the
    // stretch.
    m_header = new HeroHeader(QStringLiteral("fingerprint"), QStringLiteral("Welcome Back!"),
                              QStringLiteral("Sign in to continue"), this);
    m_header->setObjectName(QStringLiteral("header"));
    auto *settings = new RoundIconButton(QStringLiteral("settings"), Qt::white, m_header);
    settings->setObjectName(QStringLiteral("settingsButton"));
    settings->setToolTip(QStringLiteral("Configuration"));
    connect(settings, &QAbstractButton::clicked, this, &LoginScreen::openSettings);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(8, 8, 8, 8);
    headerRow->addStretch();
    headerRow->addWidget(settings, 0, Qt::AlignTop);
    layout->addWidget(m_header);

    auto *bodyHolder = new QWidget(this);
    // Page 0 of this stack is the spinner panel and page 1 the form; rebuild() picks between them.
    m_body = new QStackedLayout(bodyHolder);
    layout->addWidget(bodyHolder, 1);

    // While the list loads: the panel with only a spinner.
    auto *loadingPanel = new Panel();
    auto *loadingLayout = new QVBoxLayout(loadingPanel);
    auto *spinner = new Spinner(36);
    spinner->setObjectName(QStringLiteral("loadingSpinner"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(loadingPanel);

    const ScrollPanel panel = makeScrollPanel(nullptr);
    m_form = panel.panel;
    m_body->addWidget(m_form);
    QVBoxLayout *col = panel.column;
    col->addWidget(makeLabel(QStringLiteral("Sign In"), 22, QFont::Bold));
    // The negative spacing pulls the subtitle up under the title.
    col->addSpacing(-12);
    col->addWidget(makeLabel(QStringLiteral("Select admin user and enter password"), 13, QFont::Normal,
                             QColor(Brand::slate)));
    col->addSpacing(4);

    m_admins = new DropDown(QString(), QStringLiteral("person"), QStringLiteral("Select Admin User"));
    m_admins->setEntryIcon(QStringLiteral("person"));
    m_admins->setObjectName(QStringLiteral("adminUsers"));
    connect(m_admins, &DropDown::picked, this, &LoginScreen::selectAdmin);
    col->addWidget(m_admins);

    // Shows the picked administrator's name and ID; rebuild() hides it until one is selected.
    m_chosen = new Card(nullptr, QColor(0xE0, 0xF7, 0xFA));
    m_chosen->setObjectName(QStringLiteral("chosenAdmin"));
    auto *chosenRow = new QHBoxLayout(m_chosen);
    chosenRow->setContentsMargins(14, 12, 14, 12);
    chosenRow->setSpacing(12);
    auto *avatar = new IconView(QStringLiteral("person"), 22, Brand::teal);
    avatar->setFixedSize(40, 40);
    chosenRow->addWidget(avatar);
    auto *chosenText = new QVBoxLayout();
    chosenText->setSpacing(0);
    m_chosenName = makeLabel(QString(), 15, QFont::Bold, QColor(0x0F, 0x17, 0x2A));
    m_chosenId = makeLabel(QString(), 12, QFont::Normal, QColor(Brand::slate));
    chosenText->addWidget(m_chosenName);
    chosenText->addWidget(m_chosenId);
    chosenRow->addLayout(chosenText, 1);
    col->addWidget(m_chosen);

    m_password = new TextField(QStringLiteral("Password"), QStringLiteral("lock"));
    m_password->setObjectName(QStringLiteral("password"));
    m_password->edit()->setEchoMode(QLineEdit::Password);
    m_eye = m_password->addTrailingButton(QStringLiteral("visibility_off"));
    m_eye->setObjectName(QStringLiteral("eyeButton"));
    // Only flips the flag; rebuild() then sets the echo mode and swaps the eye icon to match.
    connect(m_eye, &QAbstractButton::clicked, this, [this] {
        m_state.obscurePassword = !m_state.obscurePassword;
        rebuild();
    });
    // Pressing Enter in the password field signs in the same way as the button.
    connect(m_password, &TextField::submitted, this, [this] { login(); });
    col->addWidget(m_password);

    auto *forgot = new TextButton(QStringLiteral("Forgot Password?"));
    forgot->setObjectName(QStringLiteral("forgotButton"));
    col->addSpacing(-10);
    col->addWidget(forgot, 0, Qt::AlignRight);

    m_error = new NoticeBox(NoticeBox::Kind::Error);
    m_error->setObjectName(QStringLiteral("error"));
    col->addWidget(m_error);

    m_loginButton = new GradientButton(QStringLiteral("LOGIN"));
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    connect(m_loginButton, &QAbstractButton::clicked, this, [this] { login(); });
    col->addWidget(m_loginButton);

    col->addWidget(new OrDivider());
    auto *bio = new QHBoxLayout();
    bio->setSpacing(12);
    auto *faceId = new OutlinedButton(QStringLiteral("face"), QStringLiteral("Face ID"));
    faceId->setObjectName(QStringLiteral("faceIdButton"));
    auto *finger = new OutlinedButton(QStringLiteral("fingerprint"), QStringLiteral("Fingerprint"));
    finger->setObjectName(QStringLiteral("fingerprintButton"));
    bio->addWidget(faceId, 1);
    bio->addWidget(finger, 1);
    col->addLayout(bio);
    auto *contact = makeLabel(QStringLiteral("Don't have an account? Contact Admin"), 13, QFont::Normal,
                              QColor(Brand::slate));
    contact->setAlignment(Qt::AlignCenter);
    col->addWidget(contact);
    col->addStretch();

    // Applies the initial state, which starts as loading with no administrators, so the spinner
    // page shows before any fetch.
    rebuild();
}

// The admin list is fetched on first show rather than at construction.
void LoginScreen::onFirstShown() {
    loadEmployees();
}

void LoginScreen::resizeEvent(QResizeEvent *e) {
    Screen::resizeEvent(e);
    // The header takes 30% of the screen height, held between 120 and 260 pixels: 600 gives 180,
    // 1000 gives 260. Below 700 pixels tall it also switches to its compact form.
    m_header->setFixedHeight(std::clamp(int(height() * 0.30), 120, 260));
    m_header->setCompact(height() < compactBelowHeight);
}

void LoginScreen::rebuild() {
    const State &s = m_state;
    // The spinner page shows only while loading with no administrators yet; a later load, such as
    // during login, keeps the form and shows a busy button instead.
    m_body->setCurrentIndex(s.isLoading && s.adminUsers.isEmpty() ? 0 : 1);
    QList<std::pair<QString, QString>> entries;
    // Entries are (id, username) pairs, so the drop-down reports the id when one is picked.
    for (const AdminUser &a : s.adminUsers)
        entries.append({a.id, a.username});
    m_admins->setEntries(entries);
    m_admins->setValue(s.selectedAdmin ? std::optional<QString>(s.selectedAdmin->id) : std::nullopt);
    m_chosen->setVisible(s.selectedAdmin.has_value());
    if (s.selectedAdmin) {
        m_chosenName->setText(s.selectedAdmin->username);
        m_chosenId->setText(QStringLiteral("ID: ") + s.selectedAdmin->id);
    }
    m_password->edit()->setEchoMode(s.obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
    m_password->setTrailingIcon(s.obscurePassword ? QStringLiteral("visibility_off")
                                                  : QStringLiteral("visibility"));
    m_error->setVisible(s.errorMessage.has_value());
    m_error->setText(s.errorMessage.value_or(QString()));
    m_loginButton->setBusy(s.isLoading);
    // With an empty admin list the login button stays disabled even after loading ends.
    m_loginButton->setEnabled(!s.isLoading && !s.adminUsers.isEmpty());
}

// Looks the id up in the loaded list; a missing or unknown id leaves the current selection and
// error untouched, while a match also clears any shown error.
void LoginScreen::selectAdmin(const std::optional<QString> &adminId) {
    for (const AdminUser &a : m_state.adminUsers) {
        if (adminId && a.id == *adminId) {
            m_state.selectedAdmin = a;
            m_state.errorMessage.reset();
            rebuild();
            return;
        }
    }
}

void LoginScreen::openSettings() {
    if (navigator())
        navigator()->push(new ConfigScreen());
}

// Clears any earlier error and shows the loading state before the request.
QCoro::Task<void> LoginScreen::loadEmployees() {
    QPointer<LoginScreen> self(this);
    m_state.isLoading = true;
    m_state.errorMessage.reset();
    rebuild();
    try {
        const QList<AdminUser> admins = co_await ApiService::getAdminUsers();
        // Leaves the state as it is if the screen was destroyed or hidden while the request ran.
        if (!self || !self->isShown())
            co_return;
        m_state.adminUsers = admins;
        m_state.isLoading = false;
        // An empty reply is not an exception, but it is shown as an error and leaves login
        // disabled.
        if (admins.isEmpty())
            m_state.errorMessage = QStringLiteral("No admin users found");
    } catch (const std::exception &e) {
        if (!self || !self->isShown())
            co_return;
        m_state.errorMessage = QStringLiteral("Failed to load admin users: ") + errorText(e);
        m_state.isLoading = false;
    }
    rebuild();
}

QCoro::Task<void> LoginScreen::login() {
    QPointer<LoginScreen> self(this);
    // Both checks run before any request, show their message and leave the loading state
    // unchanged.
    if (!m_state.selectedAdmin) {
        m_state.errorMessage = QStringLiteral("Please select an admin user");
        rebuild();
        co_return;
    }
    const QString password = m_password->text();
    if (password.isEmpty()) {
        m_state.errorMessage = QStringLiteral("Please enter password");
        rebuild();
        co_return;
    }
    // A copy, so the fallback values below stay fixed whatever happens to the selection during the
    // await.
    const AdminUser chosen = *m_state.selectedAdmin;
    m_state.isLoading = true;
    m_state.errorMessage.reset();
    rebuild();
    try {
        const std::optional<Json> data = co_await ApiService::adminLogin(chosen.username, password);
        if (!self || !self->isShown())
            co_return;
        // An empty result from the login call is shown as a wrong password.
        if (!data) {
            m_state.errorMessage = QStringLiteral("Invalid password");
        } else {
            // Reads a reply field as text: a missing field falls back to the chosen
            // administrator's value, while a present field with no text form becomes empty. E.g. a
            // reply without "loc_id" saves chosen.locId. The group id always comes from the chosen
            // administrator.
            const auto text = [&](const char *name, const QString &fallback) {
                const Json *v = JsonForms::member(*data, name);
                return v == nullptr ? fallback : JsonForms::textForm(v).value_or(QString());
            };
            ApiService::saveLoggedInAdmin(text("com_id", chosen.comId), chosen.groupId,
                                          text("loc_id", chosen.locId), text("user_id", chosen.id),
                                          text("username", chosen.username));
            // On success with a navigator, the dashboard replaces this screen and the loading
            // state is left as it is; without one, the code below ends the busy state.
            if (navigator()) {
                navigator()->replace(new DashboardScreen());
                co_return;
            }
        }
    } catch (const std::exception &e) {
        if (self && self->isShown())
            m_state.errorMessage = QStringLiteral("Login failed: ") + errorText(e);
    }
    // Wrong password, exception and no-navigator paths all end the busy state here, unless the
    // screen is gone or hidden.
    if (self && self->isShown()) {
        m_state.isLoading = false;
        rebuild();
    }
}
