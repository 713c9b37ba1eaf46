#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// Keeps the administrator's session token protected by the operating system: a DPAPI blob (current
// user) under the store key "token" on Windows, a Secret Service item elsewhere. When no protected
// storage can be reached the token is not kept at all; the key "token" is still written (empty), since
// only its presence matters to the terminal and nothing secret may sit in a file in the clear.
class TokenVault {
public:
    // Throws StoreError when the preference store cannot be written.
    static QCoro::Task<void> store(QString token);
    // Removes the protected copy; the key itself goes with the preference store's clear().
    static void forget();

    // Keeps the token in memory only, so tests never touch the desktop's keyring.
    static void useMemoryForTesting();
    static void usePlatformStorage();
    static std::optional<QString> memoryTokenForTesting();
};
