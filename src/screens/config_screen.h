/*
 * Declares the screen that ties the terminal to a site. Its State struct holds the server's
 * location rows, the company and location option lists, the chosen ids, and the loading, saving
 * and error flags the widgets show. Loading and saving run as QCoro tasks. The change handlers
 * take an optional id, so no choice arrives as nullopt.
 */
#pragma once

#include "screens/config_options.h"
#include "widgets/navigator.h"

#include <QCoro/QCoroTask>

class TextField;
class DropDown;
class OutlinedButton;
class GradientButton;
class NoticeBox;

// Binds the terminal to a site: the API link, then a company and a location from the server's list.
class ConfigScreen : public Screen {
    Q_OBJECT
public:
    explicit ConfigScreen(QWidget *parent = nullptr);

    // The state the screen shows.
    struct State {
        QList<Json> allLocationRows;
        QList<ConfigOptions::Option> companyOptions;
        QList<ConfigOptions::Option> locationOptions;
        std::optional<QString> selectedCompanyId;
        std::optional<QString> selectedLocationId;
        bool isLoadingOptions = false;
        bool isSaving = false;
        std::optional<QString> errorMessage;
    };
    // Returns a reference bound to the screen's own member, so callers see later changes through
    // it without a copy.
    const State &state() const { return m_state; }

    QCoro::Task<void> loadSavedConfig();
    QCoro::Task<void> loadCompanyLocationOptions();
    void onCompanyChanged(const std::optional<QString> &companyId);
    void onLocationChanged(const std::optional<QString> &locationId);
    QCoro::Task<void> saveConfig();
    void showError(const QString &message);

    // The API link field is the only child widget this class hands out.
    TextField *apiLinkField() const { return m_apiLink; }

protected:
    void onFirstShown() override;

private:
    void rebuild();

    State m_state;
    TextField *m_apiLink;
    OutlinedButton *m_loadButton;
    DropDown *m_company;
    DropDown *m_location;
    NoticeBox *m_error;
    GradientButton *m_save;
};
