/*
 * Remembers which account and address pairs logged in, as a table from keyed hash to last use. The
 * table answers contains, and the DAO, when given, fills it at construction and is written after
 * it, so memory leads and storage follows. Expired pairs may stay in the table for a while, which
 * is why contains checks the age itself.
 */
#include "KnownLoginPairs.h"

#include <storage/KnownLoginPairDao.h>
#include <storage/StorageException.h>

#include <QDateTime>
#include <QDebug>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>

KnownLoginPairs::KnownLoginPairs(KnownLoginPairDao* dao, qint64 nowUtcMs) : m_dao(dao)
{
    if (m_dao) {
        m_key = m_dao->pairHashKey();
        // Deleted before the read, so expired rows are not loaded.
        m_dao->deleteKnownLoginPairsUsedBefore(nowUtcMs - ForgetAfterMs);
        for (const KnownLoginPairDao::Row& row : m_dao->allKnownLoginPairs())
            m_lastUsed.insert(row.pairHash, row.lastUsedUtcMillis);
        if (m_lastUsed.size() > MaxPairs)
            makeRoom(nowUtcMs);
    } else {
        // Without storage the hashes are compared within this object's lifetime, so a fresh random
        // key of 32 bytes, eight quint32, will do.
        m_key.resize(32);
        QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(m_key.data()),
                                             reinterpret_cast<quint32*>(m_key.data() + m_key.size()));
    }
}

qint64 KnownLoginPairs::currentUtcMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QByteArray KnownLoginPairs::hashOf(const QString& account, const QString& address) const
{
    // The line break keeps account "ab" with address "c" apart from "a" with "bc". Changing the
    // key or this format would orphan the stored hashes.
    return QMessageAuthenticationCode::hash((account + u'\n' + address).toUtf8(), m_key, QCryptographicHash::Sha256);
}

bool KnownLoginPairs::contains(const QString& account, const QString& address, qint64 nowUtcMs) const
{
    const auto found = m_lastUsed.constFind(hashOf(account, address));
    return found != m_lastUsed.cend() && nowUtcMs - *found <= ForgetAfterMs;
}

void KnownLoginPairs::remember(const QString& account, const QString& address, qint64 nowUtcMs)
{
    const QByteArray hash = hashOf(account, address);
    const auto found = m_lastUsed.find(hash);
    // Memory is not touched either, so the time kept can lag by up to an hour: of logins at 0, 40
    // and 70 minutes, the first and third are recorded.
    if (found != m_lastUsed.end() && nowUtcMs - *found < RewriteAfterMs)
        return;
    // A pair already in the table replaces its own entry and needs no room.
    if (found == m_lastUsed.end() && m_lastUsed.size() >= MaxPairs)
        makeRoom(nowUtcMs);
    m_lastUsed.insert(hash, nowUtcMs);
    if (!m_dao)
        return;
    try {
        m_dao->touchKnownLoginPair({hash, nowUtcMs});
    } catch (const StorageException& e) {
        qWarning().noquote() << "A known login address was not stored:" << e.what();
    }
}

void KnownLoginPairs::makeRoom(qint64 nowUtcMs)
{
    QList<qint64> times;
    times.reserve(m_lastUsed.size());
    for (const qint64 time : std::as_const(m_lastUsed))
        times.append(time);
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    // For times 10, 20, 30 and 40 the element at index 2 is 30, so 10, 20 and 30 go; equal times
    // go together. The expiry limit raises the cut when more than half are too old.
    const qint64 cut = qMax(times.at(times.size() / 2), nowUtcMs - ForgetAfterMs);
    m_lastUsed.removeIf([cut](QHash<QByteArray, qint64>::iterator item) { return item.value() <= cut; });
    if (!m_dao)
        return;
    try {
        // The + 1 includes rows used exactly at the cut, matching the <= applied to memory.
        m_dao->deleteKnownLoginPairsUsedBefore(cut + 1);
    } catch (const StorageException& e) {
        qWarning().noquote() << "Old known login addresses were not removed:" << e.what();
    }
}
