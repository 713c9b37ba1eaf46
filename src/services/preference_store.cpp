/*
 * Reads and writes the terminal's per-user settings through a QSettings that each read, write or
 * clear opens anew, either the platform's native store or an INI file set by useFileForTesting.
 * keyName maps every Key to its one stored name. Reads give nullopt for an absent key. Every save
 * goes through sync, and write puts the earlier in-memory values back before rethrowing StoreError
 * when that save fails.
 */
#include "services/preference_store.h"

#include "utils/errors.h"

#include <QSettings>

#include <memory>

namespace {

// Read by every open(), so a change here affects only stores opened afterwards; no QSettings
// outlives the call that opened it.
QString g_iniPath; // empty: the platform's native store

// The caller owns the returned QSettings, which is dropped when the calling function returns.
std::unique_ptr<QSettings> open() {
    std::unique_ptr<QSettings> settings;
    if (g_iniPath.isEmpty())
        settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               QStringLiteral("Olvena"), QStringLiteral("Olvena"));
    else
        settings = std::make_unique<QSettings>(g_iniPath, QSettings::IniFormat);
    // A damaged file is read as far as it goes (FormatError) and rewritten cleanly by the next save;
    // only a store we cannot open at all is a failure for the reader.
    if (settings->status() == QSettings::AccessError)
        throw StoreError(QStringLiteral("The settings of this terminal could not be read."));
    return settings;
}

// Any status other than NoError after the sync counts as a failed save, a FormatError included.
void syncOrThrow(QSettings &settings) {
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw StoreError(QStringLiteral("The settings of this terminal could not be saved."));
}

} // namespace

QString PreferenceStore::keyName(Key key) {
    switch (key) {
    case Key::ApiLink:
        return QStringLiteral("config_api_link");
    case Key::ComId:
        return QStringLiteral("config_com_id");
    case Key::LocId:
        return QStringLiteral("config_loc_id");
    case Key::CompanyName:
        return QStringLiteral("config_company_name");
    case Key::LocationName:
        return QStringLiteral("config_location_name");
    case Key::DarkMode:
        return QStringLiteral("config_dark_mode");
    case Key::Token:
        return QStringLiteral("token");
    case Key::SessionUserId:
        return QStringLiteral("session_user_id");
    case Key::SessionUsername:
        return QStringLiteral("session_username");
    case Key::SessionComId:
        return QStringLiteral("session_com_id");
    case Key::SessionLocId:
        return QStringLiteral("session_loc_id");
    case Key::SessionGroupId:
        return QStringLiteral("session_group_id");
    }
    // Each enumerator returns above, so this is reached only with a value outside Key.
    Q_UNREACHABLE();
}

// Declaration order; a new Key has to be added here as well as to keyName.
QList<PreferenceStore::Key> PreferenceStore::allKeys() {
    return {Key::ApiLink,         Key::ComId,        Key::LocId,        Key::CompanyName,
            Key::LocationName,    Key::DarkMode,     Key::Token,        Key::SessionUserId,
            Key::SessionUsername, Key::SessionComId, Key::SessionLocId, Key::SessionGroupId};
}

bool PreferenceStore::contains(Key key) {
    return open()->contains(keyName(key));
}

std::optional<QString> PreferenceStore::text(Key key) {
    const auto settings = open();
    const QVariant value = settings->value(keyName(key));
    // An absent key gives an invalid QVariant, which is reported as nullopt rather than as an
    // empty text.
    if (!value.isValid())
        return std::nullopt;
    // An INI file hands back a list when a stored text held a comma it did not escape; join it back.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

std::optional<bool> PreferenceStore::boolean(Key key) {
    const auto settings = open();
    const QVariant value = settings->value(keyName(key));
    if (!value.isValid())
        return std::nullopt;
    // A value read back from an INI file comes as text, and toBool turns "true" into true.
    return value.toBool();
}

void PreferenceStore::setText(Key key, const QString &value) {
    write({{key, QVariant(value)}});
}

void PreferenceStore::setBoolean(Key key, bool value) {
    write({{key, QVariant(value)}});
}

void PreferenceStore::write(const QList<std::pair<Key, QVariant>> &values) {
    const auto settings = open();
    // Each name with its value before this write, invalid when the key was absent, so a failed
    // save can be undone.
    QList<std::pair<QString, QVariant>> previous;
    for (const auto &[key, value] : values) {
        const QString name = keyName(key);
        previous.append({name, settings->value(name)});
        settings->setValue(name, value);
    }
    try {
        syncOrThrow(*settings);
    } catch (const StoreError &) {
        // Put memory back in line with the file, so no later read sees a value that was never saved.
        for (auto it = previous.crbegin(); it != previous.crend(); ++it) {
            if (it->second.isValid())
                settings->setValue(it->first, it->second);
            else
                settings->remove(it->first);
        }
        // The same StoreError goes on to the caller once memory matches the file again.
        throw;
    }
}

void PreferenceStore::clear() {
    const auto settings = open();
    // Removes every entry of this store, including names that no Key maps to.
    settings->clear();
    syncOrThrow(*settings);
}

// Takes effect at the next open(); an empty path means the native store.
void PreferenceStore::useFileForTesting(const QString &iniPath) {
    g_iniPath = iniPath;
}

void PreferenceStore::useNativeStore() {
    g_iniPath.clear();
}
