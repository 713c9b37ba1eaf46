#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// The per-user key-value store of the terminal. This is the only place that knows the key names;
// everything else names a key through PreferenceStore::Key. Every operation opens the store anew, so a
// value saved anywhere is seen by the next read everywhere. Failures of the store throw StoreError.
class PreferenceStore {
public:
    enum class Key {
        ApiLink,
        ComId,
        LocId,
        CompanyName,
        LocationName,
        DarkMode,
        Token,
        SessionUserId,
        SessionUsername,
        SessionComId,
        SessionLocId,
        SessionGroupId,
    };

    static QString keyName(Key key);
    static QList<Key> allKeys();

    static bool contains(Key key);
    static std::optional<QString> text(Key key);
    static std::optional<bool> boolean(Key key);

    static void setText(Key key, const QString &value);
    static void setBoolean(Key key, bool value);
    // Writes several values as one save: either all of them reach the store or none does, and the
    // values in memory are put back when the save fails.
    static void write(const QList<std::pair<Key, QVariant>> &values);
    static void clear();

    // Points the store at an INI file (tests, tools); useNativeStore() returns to the platform's store.
    static void useFileForTesting(const QString &iniPath);
    static void useNativeStore();
};
