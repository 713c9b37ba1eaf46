/*
 * Reads and writes the site configuration through PreferenceStore, each getter being one keyed
 * lookup. isConfigured and getAllConfig are built from those getters, and setAllConfig gathers
 * trimmed values into one list passed to a single PreferenceStore::write call.
 */
#include "services/config_service.h"

#include "services/preference_store.h"

using Key = PreferenceStore::Key;

std::optional<QString> ConfigService::getApiLink() {
    return PreferenceStore::text(Key::ApiLink);
}

std::optional<QString> ConfigService::getComId() {
    return PreferenceStore::text(Key::ComId);
}

std::optional<QString> ConfigService::getLocId() {
    return PreferenceStore::text(Key::LocId);
}

std::optional<QString> ConfigService::getCompanyName() {
    return PreferenceStore::text(Key::CompanyName);
}

std::optional<QString> ConfigService::getLocationName() {
    return PreferenceStore::text(Key::LocationName);
}

bool ConfigService::getDarkMode() {
    // An absent flag reads as off.
    return PreferenceStore::boolean(Key::DarkMode).value_or(false);
}

bool ConfigService::setDarkMode(bool enabled) {
    PreferenceStore::setBoolean(Key::DarkMode, enabled);
    return true;
}

bool ConfigService::isConfigured() {
    const auto comId = getComId();
    const auto locId = getLocId();
    // Both identifiers must be present and non-empty, so a comId of "A1" with a locId of "" gives
    // false. Emptiness is checked without trimming, but setAllConfig stores trimmed values.
    return comId && !comId->isEmpty() && locId && !locId->isEmpty();
}

QMap<QString, QString> ConfigService::getAllConfig() {
    // QMap orders by key; callers look entries up by name.
    QMap<QString, QString> config;
    // Absent entries become "", so here a missing value and an empty one look the same.
    config.insert(QStringLiteral("comId"), getComId().value_or(QString()));
    config.insert(QStringLiteral("locId"), getLocId().value_or(QString()));
    config.insert(QStringLiteral("apiLink"), getApiLink().value_or(QString()));
    config.insert(QStringLiteral("companyName"), getCompanyName().value_or(QString()));
    config.insert(QStringLiteral("locationName"), getLocationName().value_or(QString()));
    config.insert(QStringLiteral("darkMode"),
                  getDarkMode() ? QStringLiteral("true") : QStringLiteral("false"));
    return config;
}

bool ConfigService::setAllConfig(const QString &apiLink, const QString &comId,
                                 const std::optional<QString> &companyName, const QString &locId,
                                 const std::optional<QString> &locationName) {
    // The identifiers and the link are always written, each trimmed, so " 12 " is stored as "12".
    QList<std::pair<Key, QVariant>> values{
        {Key::ComId, comId.trimmed()},
        {Key::LocId, locId.trimmed()},
        {Key::ApiLink, apiLink.trimmed()},
    };
    // Optional names join the write only when they are given.
    if (companyName)
        values.append({Key::CompanyName, companyName->trimmed()});
    if (locationName)
        values.append({Key::LocationName, locationName->trimmed()});
    PreferenceStore::write(values);
    // Always true, so this result never signals a failure.
    return true;
}
