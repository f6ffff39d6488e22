/*
 * Stores hashes of login pairs with their last use, together with the key those hashes are made
 * with. The key is loaded or generated on first request and then kept in memory. Generating one
 * empties the pair table, so ask for the key before reading the pairs; rows read earlier may no
 * longer exist.
 */
#include <storage_impl/impl/KnownLoginPairDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/ReadRows.h>
#include <storage_impl/impl/SqlError.h>

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
namespace
{
// Must stay a multiple of 4, because the generator fills the key as quint32 words: 32 bytes are 8
// words.
constexpr int kKeyBytes = 32;
}

KnownLoginPairDaoImpl::KnownLoginPairDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(QString::fromLatin1(CreatePairTableStatement));
    m_needs->execSqlQuery(QString::fromLatin1(CreateKeyTableStatement));
}

QByteArray KnownLoginPairDaoImpl::pairHashKey()
{
    if (!m_key.isEmpty())
        return m_key;
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT KEY_BYTES FROM KNOWN_LOGIN_PAIR_KEY WHERE KEY_ID = 1"));
    forEachRow(query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) { m_key = row.value(0).toByteArray(); });
    // No row leaves the key empty, and a stored key of another length fails this test too; both
    // cases go on to generate a new key.
    if (m_key.size() == kKeyBytes)
        return m_key;
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(key.data()),
                                         reinterpret_cast<quint32*>(key.data() + kKeyBytes));
    // The table admits a single row, with KEY_ID 1, so REPLACE overwrites a stored key of the
    // wrong length where a plain INSERT would fail.
    QSqlQuery* insert = execBound(
        m_needs->preparedQuery("INSERT OR REPLACE INTO KNOWN_LOGIN_PAIR_KEY (KEY_ID, KEY_BYTES) VALUES (1, ?)"), key);
    KORVEL_STORAGE_CHECK(*insert);
    // Hashes under another key match nothing now.
    QSqlQuery* clear = execBound(m_needs->preparedQuery("DELETE FROM KNOWN_LOGIN_PAIR"));
    KORVEL_STORAGE_CHECK(*clear);
    m_key = key;
    return m_key;
}

QList<KnownLoginPairDao::Row> KnownLoginPairDaoImpl::allKnownLoginPairs() const
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT PAIR_HASH, LAST_USED_UTC_MILLIS FROM KNOWN_LOGIN_PAIR"));
    QList<Row> rows;
    forEachRow(query, KORVEL_STORAGE_HERE,
               [&](const QSqlQuery& row) { rows.append({row.value(0).toByteArray(), row.value(1).toLongLong()}); });
    return rows;
}

void KnownLoginPairDaoImpl::touchKnownLoginPair(const Row& row)
{
    // The hash is the primary key, so a known pair gets its time overwritten instead of a second
    // row. The given time is stored even if it is older than the present one.
    QSqlQuery* query = execBound(m_needs->preparedQuery("INSERT OR REPLACE INTO KNOWN_LOGIN_PAIR (PAIR_HASH, "
                                                        "LAST_USED_UTC_MILLIS) VALUES (?, ?)"),
                                 row.pairHash, row.lastUsedUtcMillis);
    KORVEL_STORAGE_CHECK(*query);
}

void KnownLoginPairDaoImpl::deleteKnownLoginPairsUsedBefore(qint64 utcMillis)
{
    // The bound is exclusive: with 1000, a pair last used at 999 goes and one used at 1000 stays.
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("DELETE FROM KNOWN_LOGIN_PAIR WHERE LAST_USED_UTC_MILLIS < ?"), utcMillis);
    KORVEL_STORAGE_CHECK(*query);
}
}
