#pragma once

// The account-address pairs that logged in, for the throttle: a pair known here is an account's
// own address. Kept in the database when there is one (KnownLoginPairDao), as a keyed SHA-256
// HMAC of the account and the address key under the file's random key, never the address
// itself, with the time the pair last logged in; a pair unused for ForgetAfterMs is forgotten.
// A pair's time is written again at most once per RewriteAfterMs, so scripts that log in on
// every request write little. At most MaxPairs are kept: beyond, the older half make room.
// Main thread only; a failed write is logged and the pair still known until the next start.

#include <QByteArray>
#include <QHash>
#include <QString>

class KnownLoginPairDao;

class KnownLoginPairs
{
public:
    static constexpr qint64 ForgetAfterMs = qint64(90) * 24 * 3600 * 1000;
    static constexpr qint64 RewriteAfterMs = qint64(3600) * 1000;
    static constexpr int MaxPairs = 100000;

    // Without a DAO the pairs live in memory only; with one, those stored are read now.
    explicit KnownLoginPairs(KnownLoginPairDao* dao = nullptr, qint64 nowUtcMs = currentUtcMs());

    bool contains(const QString& account, const QString& address, qint64 nowUtcMs = currentUtcMs()) const;
    void remember(const QString& account, const QString& address, qint64 nowUtcMs = currentUtcMs());
    int size() const { return int(m_lastUsed.size()); }

    static qint64 currentUtcMs();

private:
    QByteArray hashOf(const QString& account, const QString& address) const;
    void makeRoom(qint64 nowUtcMs);

    KnownLoginPairDao* m_dao;
    QByteArray m_key;
    QHash<QByteArray, qint64> m_lastUsed;
};
