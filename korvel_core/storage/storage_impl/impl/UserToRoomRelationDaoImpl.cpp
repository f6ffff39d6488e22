/*
 * Stores which users belong to which rooms and answers questions from either side: by user, by
 * room, by pair or through shared rooms. Single-key statements come prepared from DaoImplNeeds,
 * while the lookup by several rooms assembles its own text. Rows of SELECT * go through
 * relationFromRow, so all those reads share one column order. The bulk read calls count() first to
 * have a total for its progress lines.
 */
#include <storage_impl/impl/UserToRoomRelationDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/ReadRows.h>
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
// Counted in rows read, not in time.
constexpr qint64 ProgressLineEvery = 50000;
}

UserToRoomRelationDaoImpl::UserToRoomRelationDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(QString::fromLatin1(CreateTableStatement));
    // The primary key starts with USER_ID, so by itself it doesn't help a search by ROOM_ID; the
    // room index serves those lookups and the self-join in userIdsByMutualRooms. The table must
    // exist before its indexes can be created.
    m_needs->createIndexesIfNotExists(QStringLiteral("USER_TO_ROOM_RELATION"),
                                      {QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID")});
}

UserToRoomRelation UserToRoomRelationDaoImpl::relationFromRow(const QSqlQuery& query)
{
    // Positions follow CreateTableStatement: user, room, properties. PROPERTIES may be NULL, in
    // which case toByteArray() gives an empty array to decode.
    return UserToRoomRelation(query.value(0).toLongLong(), query.value(1).toLongLong(),
                              UserToRoomRelationProperties::fromByteArray(query.value(2).toByteArray()));
}

void UserToRoomRelationDaoImpl::insertOrReplaceUserToRoomRelation(const UserToRoomRelation& relation)
{
    // The key is the pair of user and room, so only a row with both the same is replaced; the
    // user's other memberships stay as they are.
    QSqlQuery* query = execBound(m_needs->preparedQuery("INSERT OR REPLACE INTO USER_TO_ROOM_RELATION (USER_ID, "
                                                        "ROOM_ID, PROPERTIES) VALUES (?, ?, ?)"),
                                 relation.userId(), relation.roomId(), relation.properties().toByteArray());
    KORVEL_STORAGE_CHECK(*query);
}

void UserToRoomRelationDaoImpl::deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    // Both ids are needed to pick a single row. A pair that isn't stored deletes nothing and
    // raises no error.
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("DELETE FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? AND ROOM_ID = ?"), userId, roomId);
    KORVEL_STORAGE_CHECK(*query);
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByUserId(qint64 userId)
{
    // With the user fixed, ordering by room gives a full and repeatable order, as a room occurs at
    // most once per user.
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT * FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? ORDER BY ROOM_ID ASC"), userId);
    return readEntitySet<UserToRoomRelationSet>(query, KORVEL_STORAGE_HERE, &relationFromRow);
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomId(qint64 roomId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT * FROM USER_TO_ROOM_RELATION WHERE ROOM_ID = ? ORDER BY USER_ID ASC"), roomId);
    return readEntitySet<UserToRoomRelationSet>(query, KORVEL_STORAGE_HERE, &relationFromRow);
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds)
{
    // This query lives on the stack and is built for each call, since the length of the IN list
    // changes its text. An empty set gives IN (), which SQLite accepts and which selects no rows.
    QSqlQuery query(*m_needs->database());
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT * FROM USER_TO_ROOM_RELATION WHERE ROOM_ID IN (") + roomIds.joinToString(10) +
               QStringLiteral(") ORDER BY USER_ID ASC, ROOM_ID ASC"));
    return readEntitySet<UserToRoomRelationSet>(&query, KORVEL_STORAGE_HERE, &relationFromRow);
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectAllUserToRoomRelations()
{
    // Taken before the read so that progress can be shown as a share of the whole and the last row
    // recognised.
    const qint64 total = count();
    qDebug() << "Reading" << total << "user-to-room relations...";
    QElapsedTimer elapsed;
    elapsed.start();
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("SELECT * FROM USER_TO_ROOM_RELATION ORDER BY USER_ID ASC, ROOM_ID ASC"));
    UserToRoomRelationSet relations;
    forEachRow(query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
        relations.insertOrReplace(relationFromRow(row));
        // The size after inserting serves as the row number, which works because the primary key
        // rules out duplicate pairs. With 120000 rows, lines appear at 50000, 100000 and 120000.
        // An empty table never gets here, so there is no division by a zero total.
        const qint64 n = relations.size();
        if (n % ProgressLineEvery == 0 || n == total)
            qDebug().noquote() << n << "-" << StringUtil::formatPercent(double(n), double(total));
    });
    qDebug() << "Done. Read" << relations.size() << "user-to-room relations in" << elapsed.elapsed() << "millis.";
    return relations;
}

UserToRoomRelation UserToRoomRelationDaoImpl::findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    // The pair is the primary key, so at most one row can match and reading the first is enough.
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT * FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? AND ROOM_ID = ?"), userId,
        roomId);
    return readFirstEntity(query, KORVEL_STORAGE_HERE, &relationFromRow);
}

FlatSet<qint64> UserToRoomRelationDaoImpl::userIdsByMutualRooms(qint64 userId)
{
    // t2 picks the given user's rooms and t1 everyone in those rooms; DISTINCT drops users met
    // through more than one room. If user 1 is in rooms 10 and 20, user 2 in 20 and user 3 in 30,
    // then asking for user 1 gives 1 and 2.
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT DISTINCT t1.USER_ID AS uid FROM USER_TO_ROOM_RELATION AS t1 INNER JOIN "
                               "USER_TO_ROOM_RELATION AS t2 ON t1.ROOM_ID = t2.ROOM_ID WHERE t2.USER_ID = ? ORDER BY "
                               "uid ASC"),
        userId);
    FlatSet<qint64> userIds = readIds(query, KORVEL_STORAGE_HERE);
    // Every membership joins itself, so the user is in the result exactly when it is in a room;
    // a user in no room still shares its "rooms" with itself.
    if (userIds.isEmpty())
        userIds.insert(userId);
    return userIds;
}

qint64 UserToRoomRelationDaoImpl::count()
{
    return readFirstInteger(execBound(m_needs->preparedQuery("SELECT COUNT (*) FROM USER_TO_ROOM_RELATION")),
                            KORVEL_STORAGE_HERE)
        .value_or(0);
}
}
