#include <storage_impl/impl/UserToRoomRelationDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <qtaux_core/prime/StringUtil.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
namespace
{
constexpr qint64 ProgressLineEvery = 50000;
}

UserToRoomRelationDaoImpl::UserToRoomRelationDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS USER_TO_ROOM_RELATION (USER_ID INTEGER NOT NULL, ROOM_ID INTEGER NOT NULL, "
        "PROPERTIES BLOB, PRIMARY KEY (USER_ID, ROOM_ID), FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), FOREIGN "
        "KEY (ROOM_ID) REFERENCES ROOM (ROOM_ID))"));
    m_needs->createIndexesIfNotExists(QStringLiteral("USER_TO_ROOM_RELATION"),
                                      {QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID")});
}

UserToRoomRelation UserToRoomRelationDaoImpl::relationFromRow(const QSqlQuery& query)
{
    return UserToRoomRelation(query.value(0).toLongLong(), query.value(1).toLongLong(),
                              UserToRoomRelationProperties::fromByteArray(query.value(2).toByteArray()));
}

void UserToRoomRelationDaoImpl::insertOrReplaceUserToRoomRelation(const UserToRoomRelation& relation)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("INSERT OR REPLACE INTO USER_TO_ROOM_RELATION (USER_ID, "
                                                        "ROOM_ID, PROPERTIES) VALUES (?, ?, ?)"),
                                 relation.userId(), relation.roomId(), relation.properties().toByteArray());
    KORVEL_STORAGE_CHECK(*query);
}

void UserToRoomRelationDaoImpl::deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("DELETE FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? AND ROOM_ID = ?"), userId, roomId);
    KORVEL_STORAGE_CHECK(*query);
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByUserId(qint64 userId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT * FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? ORDER BY ROOM_ID ASC"), userId);
    KORVEL_STORAGE_CHECK(*query);
    return selectRelations(query);
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomId(qint64 roomId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT * FROM USER_TO_ROOM_RELATION WHERE ROOM_ID = ? ORDER BY USER_ID ASC"), roomId);
    KORVEL_STORAGE_CHECK(*query);
    return selectRelations(query);
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds)
{
    QSqlQuery query(*m_needs->database());
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT * FROM USER_TO_ROOM_RELATION WHERE ROOM_ID IN (") + roomIds.joinToString(10) +
               QStringLiteral(") ORDER BY USER_ID ASC, ROOM_ID ASC"));
    KORVEL_STORAGE_CHECK(query);
    UserToRoomRelationSet relations;
    while (query.next())
        relations.insertOrReplace(relationFromRow(query));
    KORVEL_STORAGE_CHECK(query);
    return relations;
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectAllUserToRoomRelations()
{
    const qint64 total = count();
    qDebug() << "Reading" << total << "user-to-room relations...";
    QElapsedTimer elapsed;
    elapsed.start();
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("SELECT * FROM USER_TO_ROOM_RELATION ORDER BY USER_ID ASC, ROOM_ID ASC"));
    KORVEL_STORAGE_CHECK(*query);
    UserToRoomRelationSet relations;
    while (query->next()) {
        relations.insertOrReplace(relationFromRow(*query));
        const qint64 n = relations.size();
        if (n % ProgressLineEvery == 0 || n == total)
            qDebug().noquote() << n << "-" << StringUtil::formatPercent(double(n), double(total));
    }
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    qDebug() << "Done. Read" << relations.size() << "user-to-room relations in" << elapsed.elapsed() << "millis.";
    return relations;
}

UserToRoomRelation UserToRoomRelationDaoImpl::findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT * FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? AND ROOM_ID = ?"), userId,
        roomId);
    KORVEL_STORAGE_CHECK(*query);
    UserToRoomRelation relation;
    if (query->next())
        relation = relationFromRow(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return relation;
}

FlatSet<qint64> UserToRoomRelationDaoImpl::userIdsByMutualRooms(qint64 userId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT DISTINCT t1.USER_ID AS uid FROM USER_TO_ROOM_RELATION AS t1 INNER JOIN "
                               "USER_TO_ROOM_RELATION AS t2 ON t1.ROOM_ID = t2.ROOM_ID WHERE t2.USER_ID = ? ORDER BY "
                               "uid ASC"),
        userId);
    KORVEL_STORAGE_CHECK(*query);
    QList<qint64> userIds;
    while (query->next())
        userIds.append(query->value(0).toLongLong());
    KORVEL_STORAGE_CHECK(*query);
    // Every membership joins itself, so the user is in the result exactly when it is in a room;
    // a user in no room still shares its "rooms" with itself.
    if (userIds.isEmpty())
        userIds.append(userId);
    query->finish();
    return FlatSet<qint64>(userIds);
}

qint64 UserToRoomRelationDaoImpl::count()
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT COUNT (*) FROM USER_TO_ROOM_RELATION"));
    KORVEL_STORAGE_CHECK(*query);
    const qint64 total = query->next() ? query->value(0).toLongLong() : 0;
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return total;
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectRelations(QSqlQuery* query)
{
    UserToRoomRelationSet relations;
    while (query->next())
        relations.insertOrReplace(relationFromRow(*query));
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return relations;
}
}
