/*
 * Hashes administrator passwords with PBKDF2-SHA256 over a fresh 16-byte random salt, 120000
 * iterations and a 32-byte key. verify recomputes the key with the stored salt and iteration
 * count, then compares the two keys through constantTimeEquals. Session tokens are 32 random bytes
 * written as hex, and tokenDigest gives their hex SHA-256.
 */
#include "passwords.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace Passwords {

namespace {
constexpr int kIterations = 120000;
constexpr int kKeyLength = 32;

QByteArray randomBytes(int n) {
    QByteArray bytes(n, Qt::Uninitialized);
    // generate fills whole 32-bit words, so n must be a multiple of four; the callers here pass 16
    // and 32.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                         reinterpret_cast<quint32 *>(bytes.data() + n));
    return bytes;
}
} // namespace

Hashed hash(const QString &password) {
    Hashed h;
    h.salt = randomBytes(16);
    h.iterations = kIterations;
    h.hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), h.salt,
                                                h.iterations, kKeyLength);
    return h;
}

bool verify(const QString &password, const Hashed &stored) {
    // A record without salt or with no iterations never verifies, whatever the password.
    if (stored.iterations <= 0 || stored.salt.isEmpty())
        return false;
    const QByteArray derived = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), stored.salt, stored.iterations, kKeyLength);
    return constantTimeEquals(derived, stored.hash);
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b) {
    // Compare digests, so the time depends on neither content nor the secret's length.
    const QByteArray da = QCryptographicHash::hash(a, QCryptographicHash::Sha256);
    const QByteArray db = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
    unsigned char diff = 0;
    for (int i = 0; i < da.size(); ++i)
        diff |= static_cast<unsigned char>(da[i] ^ db[i]);
    // The loop runs over two 32-byte digests whatever the inputs, and the size test comes only
    // after the loop, so it adds no early exit.
    return diff == 0 && a.size() == b.size();
}

QByteArray randomToken() {
    return randomBytes(32).toHex();
}

QByteArray tokenDigest(const QByteArray &token) {
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

} // namespace Passwords
