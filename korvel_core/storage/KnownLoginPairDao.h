#pragma once

// The account-address pairs that logged in, kept across restarts so that the login throttle
// still knows an account's own addresses. Only keyed hashes of the pairs are stored, never an
// address. Implemented by the SQL storage only (the cache hands out this DAO unchanged). Main
// thread only. Database failures throw StorageException.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

class KnownLoginPairDao
{
public:
    struct Row
    {
        QByteArray pairHash;
        qint64 lastUsedUtcMillis = 0;
    };

    virtual ~KnownLoginPairDao() = default;

    // The file's own random key for the pairs' hashes, made the first time it is asked for.
    virtual QByteArray pairHashKey() = 0;
    virtual QList<Row> allKnownLoginPairs() const = 0;
    // Inserts the pair or moves its time.
    virtual void touchKnownLoginPair(const Row& row) = 0;
    virtual void deleteKnownLoginPairsUsedBefore(qint64 utcMillis) = 0;
};
