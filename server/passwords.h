#pragma once

#include <QByteArray>
#include <QString>

// Administrator passwords are kept as salted PBKDF2-SHA256; session tokens as their SHA-256.
namespace Passwords {

struct Hashed {
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;
};

Hashed hash(const QString &password);
bool verify(const QString &password, const Hashed &stored);

// Compares in time that depends only on the lengths, so a key cannot be guessed byte by byte.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

QByteArray randomToken(); // 256 random bits, hex
QByteArray tokenDigest(const QByteArray &token);

} // namespace Passwords
