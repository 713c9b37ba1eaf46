/*
 * Saves the session token in protected storage, or only in memory in test mode. On Windows, store
 * encrypts the token with DPAPI and writes its base64 into the preference key. Elsewhere it hands
 * the token to a QtKeychain write job and waits at most five seconds. Every path of store writes
 * the preference key, empty unless it holds a Windows blob.
 */
#include "services/token_vault.h"

#include "services/preference_store.h"

#include <QCoro/QCoroSignal>

#include <chrono>

#ifdef Q_OS_WIN
#include <dpapi.h>
#include <windows.h>
#else
#include <qt6keychain/keychain.h>
#endif

namespace {

// Set by useMemoryForTesting; while true, neither DPAPI nor the keyring is used and g_memoryToken
// holds the token.
bool g_memoryOnly = false;
std::optional<QString> g_memoryToken;

const QString kService = QStringLiteral("Olvena");
const QString kItem = QStringLiteral("token");

#ifdef Q_OS_WIN
std::optional<QByteArray> protect(const QByteArray &plain) {
    DATA_BLOB in{DWORD(plain.size()), reinterpret_cast<BYTE *>(const_cast<char *>(plain.constData()))};
    DATA_BLOB out{};
    // No prompt is allowed; on failure store writes the key empty.
    if (!CryptProtectData(&in, L"Olvena session", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    QByteArray blob(reinterpret_cast<const char *>(out.pbData), qsizetype(out.cbData));
    // The output buffer is system-allocated and is freed with LocalFree once it has been copied.
    LocalFree(out.pbData);
    return blob;
}
#endif

} // namespace

QCoro::Task<void> TokenVault::store(QString token) {
    if (g_memoryOnly) {
        g_memoryToken = token;
        // The key is still written empty, as on the real paths, so its presence is recorded.
        PreferenceStore::setText(PreferenceStore::Key::Token, QString());
        co_return;
    }
#ifdef Q_OS_WIN
    const auto blob = protect(token.toUtf8());
    PreferenceStore::setText(PreferenceStore::Key::Token,
                             blob ? QString::fromLatin1(blob->toBase64()) : QString());
#else
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        // No session bus, so no Secret Service to ask: keep only the key's presence.
        PreferenceStore::setText(PreferenceStore::Key::Token, QString());
        co_return;
    }
    auto *job = new QKeychain::WritePasswordJob(kService);
    // The job deletes itself when it finishes, so nothing here keeps or frees it.
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // its fallback writes the secret into QSettings in the clear
    job->setKey(kItem);
    job->setTextData(token);
    job->start();
    // A desktop without a Secret Service may never answer; the session must still open.
    co_await qCoro(job, &QKeychain::Job::finished, std::chrono::seconds(5));
    // Written whether the job succeeded, failed or timed out.
    PreferenceStore::setText(PreferenceStore::Key::Token, QString());
#endif
}

void TokenVault::forget() {
    if (g_memoryOnly) {
        g_memoryToken.reset();
        return;
    }
#ifndef Q_OS_WIN
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(kItem);
    // Not awaited: forget returns before the delete has finished.
    job->start();
#endif
}

void TokenVault::useMemoryForTesting() {
    g_memoryOnly = true;
    g_memoryToken.reset();
}

void TokenVault::usePlatformStorage() {
    g_memoryOnly = false;
    g_memoryToken.reset();
}

std::optional<QString> TokenVault::memoryTokenForTesting() {
    return g_memoryToken;
}
