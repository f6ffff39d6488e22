#pragma once

// The SQLite DAO of known login pairs over KNOWN_LOGIN_PAIR (a pair's keyed hash and when it last
// logged in) and KNOWN_LOGIN_PAIR_KEY (the one row holding the hashes' key). Main thread only;
// writes join the turn's batch transaction; a failed statement throws StorageException.

#include <storage/KnownLoginPairDao.h>

namespace storage_impl
{
class DaoImplNeeds;

class KnownLoginPairDaoImpl : public KnownLoginPairDao
{
public:
    // Creates the tables unless they exist.
    explicit KnownLoginPairDaoImpl(DaoImplNeeds* needs);

    QByteArray pairHashKey() override;
    QList<Row> allKnownLoginPairs() const override;
    void touchKnownLoginPair(const Row& row) override;
    void deleteKnownLoginPairsUsedBefore(qint64 utcMillis) override;

    static constexpr const char* CreatePairTableStatement =
        "CREATE TABLE IF NOT EXISTS KNOWN_LOGIN_PAIR (PAIR_HASH BLOB PRIMARY KEY, LAST_USED_UTC_MILLIS INTEGER NOT NULL)";
    static constexpr const char* CreateKeyTableStatement =
        "CREATE TABLE IF NOT EXISTS KNOWN_LOGIN_PAIR_KEY (KEY_ID INTEGER PRIMARY KEY CHECK (KEY_ID = 1), KEY_BYTES BLOB "
        "NOT NULL)";

private:
    DaoImplNeeds* m_needs;
    QByteArray m_key;
};
}
