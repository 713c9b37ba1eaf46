#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The site configuration and the dark-mode flag. The store is local, so these run synchronously;
// failures of the store throw StoreError to the caller.
class ConfigService {
public:
    static std::optional<QString> getApiLink();
    static std::optional<QString> getComId();
    static std::optional<QString> getLocId();
    static std::optional<QString> getCompanyName();
    static std::optional<QString> getLocationName();

    static bool getDarkMode();
    static bool setDarkMode(bool enabled);

    static bool isConfigured();

    // "comId", "locId", "apiLink", "companyName", "locationName", "darkMode" ("true"/"false").
    static QMap<QString, QString> getAllConfig();

    // Saves a site as one write: a failed save leaves the previous configuration as it was. Names that
    // are not given keep what is stored.
    static bool setAllConfig(const QString &apiLink, const QString &comId,
                             const std::optional<QString> &companyName, const QString &locId,
                             const std::optional<QString> &locationName);
};
