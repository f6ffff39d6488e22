/*
 * Saves session snapshots as rows of USER_SESSION_SNAPSHOT and turns them back into entities. Ids
 * are hex-encoded on the way in, both for inserting and for matching, and decoded again in
 * fromRow, so the two directions have to stay in step. Each delete runs one statement and then
 * checks it.
 */
#include <storage_impl/impl/UserSessionSnapshotDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/ReadRows.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/UserSessionSnapshot.h>
#include <qtaux_core/prime/ByteArrayUtil.h>

#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
UserSessionSnapshotDaoImpl::UserSessionSnapshotDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(QString::fromLatin1(CreateTableStatement));
}

UserSessionSnapshot UserSessionSnapshotDaoImpl::fromRow(const QSqlQuery& query)
{
    // The column holds hex text, two characters per id byte: the id bytes 0A FF are stored as
    // "0aff".
    const QByteArray userSessionIdHex = query.value(0).toByteArray();
    QByteArray userSessionId;
    // A bad id doesn't stop the read: it is logged by length and the other columns are still used,
    // so one damaged row can't keep the remaining sessions from loading.
    if (!ByteArrayUtil::fromHex(userSessionIdHex, &userSessionId)) {
        qCritical() << "Cannot parse userSessionIdStr:"
                    << "length" << userSessionIdHex.size();
        // Drops whatever the failed decoding may have left in the buffer, so that a partial id
        // can't pass for a real one.
        userSessionId.clear();
    }
    return UserSessionSnapshot(userSessionId, query.value(1).toLongLong(),
                               UserSessionSnapshotProperties::fromByteArray(query.value(2).toByteArray()),
                               query.value(3).toLongLong());
}

QList<UserSessionSnapshot> UserSessionSnapshotDaoImpl::allUserSessionSnapshots() const
{
    // The row mapping reads SELECT * by position, so it relies on the column order in
    // CreateTableStatement.
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT * FROM USER_SESSION_SNAPSHOT"));
    QList<UserSessionSnapshot> snapshots;
    forEachRow(query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) { snapshots.append(fromRow(row)); });
    return snapshots;
}

void UserSessionSnapshotDaoImpl::insertUserSessionSnapshot(const UserSessionSnapshot& snapshot)
{
    // The bound values must keep the order of the column list. toHex() gives a QByteArray, which
    // is bound as a BLOB; binding a QString instead would store TEXT that the delete by id
    // couldn't match.
    QSqlQuery* query = execBound(m_needs->preparedQuery("INSERT INTO USER_SESSION_SNAPSHOT (USER_SESSION_ID, USER_ID, "
                                                        "PROPERTIES, LAST_ACCESSED_BY_CLIENT_UTC_MILLIS) VALUES (?, ?, "
                                                        "?, ?)"),
                                 snapshot.userSessionId().toHex(), snapshot.userId(),
                                 snapshot.properties().toByteArray(), snapshot.lastAccessedByClientUtcMillis());
    KORVEL_STORAGE_CHECK(*query);
}

void UserSessionSnapshotDaoImpl::deleteUserSessionSnapshotByUserSessionId(const QByteArray& userSessionId)
{
    // Encodes the id just as the insert does, as the comparison is byte by byte. An id without a
    // row deletes nothing and isn't an error.
    QSqlQuery* query = execBound(m_needs->preparedQuery("DELETE FROM USER_SESSION_SNAPSHOT WHERE USER_SESSION_ID = ?"),
                                 userSessionId.toHex());
    KORVEL_STORAGE_CHECK(*query);
}

void UserSessionSnapshotDaoImpl::deleteUserSessionSnapshotsByUserId(qint64 userId)
{
    // One user may have several sessions, as USER_ID isn't unique in this table; this removes them
    // all at once.
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("DELETE FROM USER_SESSION_SNAPSHOT WHERE USER_ID = ?"), userId);
    KORVEL_STORAGE_CHECK(*query);
}

void UserSessionSnapshotDaoImpl::deleteAllUserSessionSnapshots()
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("DELETE FROM USER_SESSION_SNAPSHOT"));
    KORVEL_STORAGE_CHECK(*query);
}
}
