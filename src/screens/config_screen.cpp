/*
 * Builds the configuration form: API link, company and location pickers, and saving. Every handler
 * changes m_state and then calls rebuild(), which copies the whole state into the widgets. On
 * first show, loadSavedConfig() restores the stored link and ids and, when a link is present,
 * calls loadCompanyLocationOptions(). That fetches the directory rows and keeps the stored choices
 * when they are still offered. saveConfig() checks the choices, writes them and replaces this
 * screen with the login screen. Each coroutine rechecks through a QPointer and isShown() before
 * touching the screen after its work.
 */
#include "screens/config_screen.h"

#include "screens/login_screen.h"
#include "screens/screen_parts.h"
#include "services/api_service.h"
#include "services/config_service.h"
#include "utils/constants.h"
#include "utils/errors.h"
#include "widgets/kit.h"
#include "widgets/resize_watcher.h"

#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace ConfigOptions;

namespace {

// An AppError gives its own text; any other exception gives what(), read as UTF-8.
QString errorText(const std::exception &e) {
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->text();
    return QString::fromUtf8(e.what());
}

} // namespace

ConfigScreen::ConfigScreen(QWidget *parent)
    : Screen(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new HeroHeader(QStringLiteral("settings"), QStringLiteral("Configuration"),
                                  QStringLiteral("Set up your system"), this);
    header->setObjectName(QStringLiteral("header"));
    layout->addWidget(header);
    const ScrollPanel panel = makeScrollPanel(this);
    layout->addWidget(panel.panel, 1);

    QVBoxLayout *col = panel.column;
    auto *heading = makeLabel(QStringLiteral("System Settings"), 22, QFont::Bold);
    auto *lead = makeLabel(QStringLiteral("Enter your system configuration details to proceed"), 13,
                           QFont::Normal, QColor(Brand::slate));
    col->addWidget(heading);
    col->addSpacing(-12);
    col->addWidget(lead);
    col->addSpacing(4);

    m_apiLink = new TextField(QStringLiteral("API Domain / Folder"), QStringLiteral("link"));
    m_apiLink->setObjectName(QStringLiteral("apiLink"));
    m_apiLink->edit()->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    m_apiLink->setHint(QStringLiteral("Default: ") + AppConstants::defaultApiLink());
    // Submitting the field starts the same load as the button; the returned task is not kept.
    connect(m_apiLink, &TextField::submitted, this, [this] { loadCompanyLocationOptions(); });
    col->addWidget(m_apiLink);

    m_loadButton = new OutlinedButton(QStringLiteral("download"), QStringLiteral("Load Company & Location"));
    m_loadButton->setObjectName(QStringLiteral("loadButton"));
    connect(m_loadButton, &QAbstractButton::clicked, this, [this] { loadCompanyLocationOptions(); });
    col->addWidget(m_loadButton);

    m_company =
        new DropDown(QStringLiteral("Company"), QStringLiteral("business"), QStringLiteral("Select company"));
    m_company->setObjectName(QStringLiteral("company"));
    connect(m_company, &DropDown::picked, this, &ConfigScreen::onCompanyChanged);
    col->addWidget(m_company);

    m_location = new DropDown(QStringLiteral("Location"), QStringLiteral("location_on"),
                              QStringLiteral("Select location"));
    m_location->setObjectName(QStringLiteral("location"));
    connect(m_location, &DropDown::picked, this, &ConfigScreen::onLocationChanged);
    col->addWidget(m_location);

    m_error = new NoticeBox(NoticeBox::Kind::Error);
    m_error->setObjectName(QStringLiteral("error"));
    col->addWidget(m_error);

    m_save = new GradientButton(QStringLiteral("SAVE & CONTINUE"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QAbstractButton::clicked, this, [this] { saveConfig(); });
    col->addSpacing(4);
    col->addWidget(m_save);

    auto *info = new NoticeBox(NoticeBox::Kind::Info);
    info->setText(
        QStringLiteral("After changing API link, tap \"Load Company & Location\", select from dropdown, "
                       "then save."));
    col->addWidget(info);
    col->addStretch();

    const auto resizeHeader = [this, header] {
        // A quarter of the screen's height, never under 120: 800 gives 200, 400 gives 120.
        header->setFixedHeight(std::max(120, height() / 4));
    };
    installEventFilter(new ResizeWatcher(this, resizeHeader));
    // Shows the empty default state until the saved configuration is read on first show.
    rebuild();
}

void ConfigScreen::onFirstShown() {
    loadSavedConfig();
}

void ConfigScreen::rebuild() {
    const State &s = m_state;
    // The load button and both pickers are disabled while loading or saving. Each dropdown entry
    // pairs an id with "Name (id)".
    m_loadButton->setBusy(s.isLoadingOptions);
    m_loadButton->setText(s.isLoadingOptions ? QStringLiteral("Loading Company/Location...")
                                             : QStringLiteral("Load Company & Location"));
    m_loadButton->setEnabled(!s.isLoadingOptions && !s.isSaving);
    QList<std::pair<QString, QString>> companies;
    for (const Option &o : s.companyOptions)
        companies.append({o.id, shown(o)});
    m_company->setEntries(companies);
    m_company->setValue(s.selectedCompanyId);
    QList<std::pair<QString, QString>> locations;
    for (const Option &o : s.locationOptions)
        locations.append({o.id, shown(o)});
    m_location->setEntries(locations);
    m_location->setValue(s.selectedLocationId);
    m_company->setEnabled(!s.isLoadingOptions && !s.isSaving);
    m_location->setEnabled(!s.isLoadingOptions && !s.isSaving);
    m_error->setVisible(s.errorMessage.has_value());
    m_error->setText(s.errorMessage.value_or(QString()));
    m_save->setBusy(s.isSaving);
}

void ConfigScreen::showError(const QString &message) {
    m_state.errorMessage = message;
    rebuild();
}

QCoro::Task<void> ConfigScreen::loadSavedConfig() {
    // The screen may be deleted or hidden while this runs, so it is rechecked before anything is
    // written.
    QPointer<ConfigScreen> self(this);
    QMap<QString, QString> saved;
    try {
        saved = ConfigService::getAllConfig();
    } catch (const AppError &) {
        // An unreadable store is an empty one here; saving will say what is wrong.
    }
    if (!self || !isShown())
        co_return;
    m_apiLink->setText(AppConstants::editableDomainFromSavedValue(saved.value(QStringLiteral("apiLink"))));
    const QString com = saved.value(QStringLiteral("comId"));
    const QString loc = saved.value(QStringLiteral("locId"));
    // Empty stored ids become no choice, so keepOrFirst later falls back to the first entry
    // offered.
    m_state.selectedCompanyId = com.isEmpty() ? std::nullopt : std::optional<QString>(com);
    m_state.selectedLocationId = loc.isEmpty() ? std::nullopt : std::optional<QString>(loc);
    rebuild();
    // Options are fetched only when a link was restored; without one, the form waits for the user.
    if (!m_apiLink->text().isEmpty())
        co_await loadCompanyLocationOptions();
}

QCoro::Task<void> ConfigScreen::loadCompanyLocationOptions() {
    QPointer<ConfigScreen> self(this);
    const QString typed = m_apiLink->text();
    // Any text beginning with "http" passes; the error is shown without setting the busy state.
    if (typed.isEmpty() || !typed.startsWith(QLatin1String("http"))) {
        showError(QStringLiteral("Enter valid API link starting with http:// or https://"));
        co_return;
    }
    m_state.isLoadingOptions = true;
    // The busy state and the cleared error are shown before the request is made.
    m_state.errorMessage.reset();
    rebuild();
    try {
        const QList<Json> rows =
            co_await ApiService::getAllLocations(AppConstants::editableDomainFromSavedValue(typed));
        // Results that arrive after the screen is gone or hidden are dropped.
        if (self && self->isShown()) {
            if (rows.isEmpty()) {
                showError(QStringLiteral("No company/location data found for this API link"));
            } else {
                // The company is settled first and the locations are drawn from that company only.
                // Example: stored company "5" is absent, so the first company is chosen, and the
                // stored location survives only if that company offers it.
                const QList<Option> companyOptions = companies(rows);
                const auto companyId = keepOrFirst(m_state.selectedCompanyId, companyOptions);
                const QList<Option> locationOptions = locations(rows, companyId);
                const auto locationId = keepOrFirst(m_state.selectedLocationId, locationOptions);
                // State is assigned only after every derived value exists, so one rebuild() shows
                // a consistent set.
                m_state.allLocationRows = rows;
                m_state.companyOptions = companyOptions;
                m_state.locationOptions = locationOptions;
                m_state.selectedCompanyId = companyId;
                m_state.selectedLocationId = locationId;
                rebuild();
            }
        }
    } catch (const std::exception &e) {
        if (self && self->isShown())
            showError(QStringLiteral("Failed to load company/location list: ") + errorText(e));
    }
    // The loading flag is cleared on every path that leaves the screen shown, after success and
    // after errors. showError() above rebuilt while it was still set.
    if (self && self->isShown()) {
        m_state.isLoadingOptions = false;
        rebuild();
    }
}

void ConfigScreen::onCompanyChanged(const std::optional<QString> &companyId) {
    // No choice is ignored. A new company always moves the location to that company's first entry,
    // unlike a load, which keeps a still-offered one.
    if (!companyId)
        return;
    const QList<Option> locationOptions = locations(m_state.allLocationRows, companyId);
    m_state.selectedCompanyId = companyId;
    m_state.locationOptions = locationOptions;
    m_state.selectedLocationId =
        locationOptions.isEmpty() ? std::nullopt : std::optional<QString>(locationOptions.first().id);
    rebuild();
}

void ConfigScreen::onLocationChanged(const std::optional<QString> &locationId) {
    // Stored as given, including no choice; saving then asks for a location.
    m_state.selectedLocationId = locationId;
    rebuild();
}

QCoro::Task<void> ConfigScreen::saveConfig() {
    QPointer<ConfigScreen> self(this);
    // Checks run in order: company, location, then link. An empty link passes here, unlike when
    // loading options.
    if (!m_state.selectedCompanyId || m_state.selectedCompanyId->isEmpty()) {
        showError(QStringLiteral("Please select Company"));
        co_return;
    }
    if (!m_state.selectedLocationId || m_state.selectedLocationId->isEmpty()) {
        showError(QStringLiteral("Please select Location"));
        co_return;
    }
    const QString typed = m_apiLink->text();
    if (!typed.isEmpty() && !typed.startsWith(QLatin1String("http"))) {
        showError(QStringLiteral("API domain must start with http:// or https://"));
        co_return;
    }
    m_state.isSaving = true;
    m_state.errorMessage.reset();
    rebuild();
    try {
        const QString link = AppConstants::editableDomainFromSavedValue(typed);
        // Names come from the loaded options; an id that is not among them is saved with an empty
        // name.
        const QString companyName = nameOf(m_state.selectedCompanyId, m_state.companyOptions);
        const QString locationName = nameOf(m_state.selectedLocationId, m_state.locationOptions);
        ConfigService::setAllConfig(link, *m_state.selectedCompanyId, companyName,
                                    *m_state.selectedLocationId, locationName);
        // On success the screen is replaced and returns without clearing isSaving. If there is no
        // navigator, it falls through and the save button returns to normal.
        if (self && self->isShown() && navigator()) {
            navigator()->replace(new LoginScreen());
            co_return; // replaced: this screen is no longer shown
        }
    } catch (const std::exception &e) {
        if (self && self->isShown())
            showError(QStringLiteral("Failed to save configuration: ") + errorText(e));
    }
    // Reached after an error, or after a save with no navigator, while the screen is still shown.
    if (self && self->isShown()) {
        m_state.isSaving = false;
        rebuild();
    }
}
