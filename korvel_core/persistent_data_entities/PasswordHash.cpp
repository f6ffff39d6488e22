#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRandomGenerator>

#include <argon2.h>
#include <openssl/crypto.h>

#include <mutex>

namespace
{
constexpr int kSaltLength = 16;
constexpr int kHashLength = 32;
constexpr int kSha1HexLength = 40;
constexpr QLatin1StringView kArgon2idPrefix("$argon2id$");

std::mutex g_costMutex;
PasswordHash::Cost g_cost;

bool isLowerHex40(QStringView text)
{
    if (text.size() != kSha1HexLength)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool argon2idMatches(const QByteArray& encoded, const QByteArray& secret)
{
    // argon2id_verify recomputes the hash with the stored salt and cost and compares in constant time.
    return argon2id_verify(encoded.constData(), secret.constData(), size_t(secret.size())) == ARGON2_OK;
}
}

PasswordHash::Cost PasswordHash::cost()
{
    const std::lock_guard lock(g_costMutex);
    return g_cost;
}

void PasswordHash::setCost(const Cost& cost)
{
    const std::lock_guard lock(g_costMutex);
    g_cost = cost;
}

QString PasswordHash::sha1Hex(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString PasswordHash::make(const QString& password)
{
    const Cost c = cost();
    const QByteArray secret = sha1Hex(password).toLatin1();
    char salt[kSaltLength];
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt), kSaltLength / sizeof(quint32));

    QByteArray encoded(qsizetype(argon2_encodedlen(c.iterations, c.memoryKiB, c.parallelism, kSaltLength,
                                                   kHashLength, Argon2_id)),
                       '\0');
    const int rc = argon2id_hash_encoded(c.iterations, c.memoryKiB, c.parallelism, secret.constData(),
                                         size_t(secret.size()), salt, kSaltLength, kHashLength, encoded.data(),
                                         size_t(encoded.size()));
    if (rc != ARGON2_OK) {
        qCritical() << "Argon2id hashing failed:" << argon2_error_message(rc);
        return {};
    }
    return QString::fromLatin1(encoded.constData());
}

bool PasswordHash::verify(const QString& presented, const QString& stored)
{
    const QByteArray presentedSha1Hex = sha1Hex(presented).toLatin1();
    const bool presentedIsSha1Hex = isLowerHex40(presented);
    if (needsUpgrade(stored)) {
        const QByteArray legacy = stored.toLatin1().toLower();
        // Both comparisons always run, so the time does not tell which one matched.
        const bool asPassword = constantTimeEquals(presentedSha1Hex, legacy);
        const bool asSha1Hex = presentedIsSha1Hex && constantTimeEquals(presented.toLatin1(), legacy);
        return asPassword || asSha1Hex;
    }
    if (!stored.startsWith(kArgon2idPrefix))
        return false;
    const QByteArray encoded = stored.toLatin1();
    if (presentedIsSha1Hex && argon2idMatches(encoded, presented.toLatin1()))
        return true;
    return argon2idMatches(encoded, presentedSha1Hex);
}

bool PasswordHash::needsUpgrade(const QString& stored)
{
    if (stored.size() != kSha1HexLength)
        return false;
    return isLowerHex40(stored.toLower());
}
