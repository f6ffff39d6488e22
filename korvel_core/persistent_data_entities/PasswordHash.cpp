/*
 * Makes Argon2id password forms and checks presented passwords against them or against legacy
 * SHA-1 hex. Every path reduces the password to its lower-case SHA-1 hex, which is the secret
 * Argon2 sees. Making a form uses the process-wide cost; verifying reads the cost out of the
 * stored text and tests it against the ceilings before any hashing starts.
 */
#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRandomGenerator>

#include <argon2.h>
#include <openssl/crypto.h>

#include <limits>
#include <mutex>
#include <optional>

namespace
{
constexpr int kSaltLength = 16;
constexpr int kHashLength = 32;
constexpr int kSha1HexLength = 40;
constexpr QLatin1StringView kArgon2idPrefix("$argon2id$");

// The most a stored form may ask of a verification: a stored value is data, and m=4194304 alone
// costs 4 GiB and half a minute per attempt.
constexpr quint64 kMaxMemoryKiB = 262144;
constexpr quint64 kMaxIterations = 10;
constexpr quint64 kMaxParallelism = 8;

// Guards g_cost. It is held only while the cost is copied, never during the slow hashing.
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

// CRYPTO_memcmp needs two buffers of one length, so the sizes are compared first.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

struct StoredCost
{
    quint64 memoryKiB = 0;
    quint64 iterations = 0;
    quint64 parallelism = 0;
};

// Reads the decimal at `at`, leading zeros too (Argon2 refuses those later); values past 64 bits
// saturate, which is above every ceiling. No digits give nullopt.
std::optional<quint64> readDecimal(QByteArrayView text, qsizetype* at)
{
    const qsizetype start = *at;
    quint64 value = 0;
    for (; *at < text.size() && text[*at] >= '0' && text[*at] <= '9'; ++*at) {
        const quint64 digit = quint64(text[*at] - '0');
        // Tests before multiplying, so nothing wraps: 1844674407370955161 followed by 5 gives
        // exactly the 64-bit maximum, followed by 6 it saturates. Once saturated, the value stays
        // there for all further digits.
        value = value > (std::numeric_limits<quint64>::max() - digit) / 10 ? std::numeric_limits<quint64>::max()
                                                                            : value * 10 + digit;
    }
    if (*at == start)
        return std::nullopt;
    return value;
}

// Moves the position only on a match, so a failed try leaves it in place for the next one; the
// optional version field relies on this.
bool skip(QByteArrayView text, qsizetype* at, QByteArrayView literal)
{
    if (!text.sliced(*at).startsWith(literal))
        return false;
    *at += literal.size();
    return true;
}

// The cost an encoded form asks for, read at the same places as Argon2's own decoder reads it:
// "$argon2id", an optional "$v=<n>", then "$m=<n>,t=<n>,p=<n>". Nullopt where that decoder would
// refuse the form anyway.
std::optional<StoredCost> storedCost(QByteArrayView encoded)
{
    qsizetype at = 0;
    if (!skip(encoded, &at, "$argon2id"))
        return std::nullopt;
    // The version number is read only to step past it; a "$v=" without digits refuses the form.
    if (skip(encoded, &at, "$v=") && !readDecimal(encoded, &at))
        return std::nullopt;
    std::optional<quint64> memory, iterations, parallelism;
    if (!skip(encoded, &at, "$m=") || !(memory = readDecimal(encoded, &at)) || !skip(encoded, &at, ",t=")
        || !(iterations = readDecimal(encoded, &at)) || !skip(encoded, &at, ",p=")
        || !(parallelism = readDecimal(encoded, &at)))
        return std::nullopt;
    return StoredCost{*memory, *iterations, *parallelism};
}

// Shared by setCost and verify, so that a cost accepted for new forms is also accepted when they
// are checked.
bool withinCeilings(quint64 memoryKiB, quint64 iterations, quint64 parallelism)
{
    return memoryKiB <= kMaxMemoryKiB && iterations <= kMaxIterations && parallelism <= kMaxParallelism;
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

// With 4 lanes the memory must be at least 4 * 2 * 4 = 32 KiB, so m=16, p=4 is refused although 16
// passes the plain minimum.
bool PasswordHash::setCost(const Cost& cost)
{
    // Argon2 also needs 8 KiB per lane; above the ceilings `verify` would refuse what `make` gives.
    const bool belowMinimums = cost.memoryKiB < ARGON2_MIN_MEMORY || cost.iterations < ARGON2_MIN_TIME
                               || cost.parallelism < ARGON2_MIN_LANES
                               || quint64(cost.memoryKiB) < quint64(ARGON2_SYNC_POINTS) * 2 * cost.parallelism;
    if (belowMinimums || !withinCeilings(cost.memoryKiB, cost.iterations, cost.parallelism)) {
        qCritical().nospace() << "Refusing Argon2id cost m=" << cost.memoryKiB << ",t=" << cost.iterations
                              << ",p=" << cost.parallelism << ": "
                              << (belowMinimums ? "below Argon2's minimums" : "above the verification limits");
        return false;
    }
    const std::lock_guard lock(g_costMutex);
    g_cost = cost;
    return true;
}

QString PasswordHash::sha1Hex(const QString& password)
{
    // toHex gives lower-case digits, the only case isLowerHex40 accepts.
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString PasswordHash::make(const QString& password)
{
    return makeFromSha1Hex(sha1Hex(password));
}

QString PasswordHash::makeFromSha1Hex(const QString& sha1Hex)
{
    // Upper-case digits are refused because the text itself is hashed: verify derives lower-case
    // digits, so such a form would not match the password.
    if (!isLowerHex40(sha1Hex)) {
        qCritical() << "Refusing to hash a password digest that is not 40 lower-case hex digits";
        return {};
    }
    // One copy serves both the length calculation and the hashing, even if setCost runs in
    // between.
    const Cost c = cost();
    const QByteArray secret = sha1Hex.toLatin1();
    char salt[kSaltLength];
    // Fills whole 32-bit words, 16 / 4 = 4 of them, so the salt length must stay a multiple of 4.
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
    // The buffer includes the terminating zero; converting from the pointer stops there and keeps
    // it out of the text.
    return QString::fromLatin1(encoded.constData());
}

bool PasswordHash::verify(const QString& presented, const QString& stored)
{
    const QByteArray presentedSha1Hex = sha1Hex(presented).toLatin1();
    const bool presentedIsSha1Hex = isLowerHex40(presented);
    if (needsUpgrade(stored)) {
        // Legacy values may be stored in upper case, while both candidates are lower case.
        const QByteArray legacy = stored.toLatin1().toLower();
        // Both comparisons always run, so the time does not tell which one matched.
        const bool asPassword = constantTimeEquals(presentedSha1Hex, legacy);
        const bool asSha1Hex = presentedIsSha1Hex && constantTimeEquals(presented.toLatin1(), legacy);
        return asPassword || asSha1Hex;
    }
    if (!stored.startsWith(kArgon2idPrefix))
        return false;
    const QByteArray encoded = stored.toLatin1();
    const std::optional<StoredCost> asked = storedCost(encoded);
    if (!asked)
        return false;
    // Must come before argon2idMatches, which would allocate the memory the stored text asks for.
    if (!withinCeilings(asked->memoryKiB, asked->iterations, asked->parallelism)) {
        qCritical().nospace() << "Refusing a stored Argon2id password hash that asks for m=" << asked->memoryKiB
                              << ",t=" << asked->iterations << ",p=" << asked->parallelism << " (limits m="
                              << kMaxMemoryKiB << ",t=" << kMaxIterations << ",p=" << kMaxParallelism << ")";
        return false;
    }
    // Text that looks like a digest is tried as one first. If that fails it is still tried as a
    // password, since a password may itself be 40 hex digits; such input can cost two Argon2 runs.
    if (presentedIsSha1Hex && argon2idMatches(encoded, presented.toLatin1()))
        return true;
    return argon2idMatches(encoded, presentedSha1Hex);
}

bool PasswordHash::needsUpgrade(const QString& stored)
{
    if (stored.size() != kSha1HexLength)
        return false;
    // Lowered first, so upper-case legacy digits count too, matching the lowering in verify.
    return isLowerHex40(stored.toLower());
}
