/*
 * Stores rooms as rows of the table ROOM and rebuilds them through roomFromRow. Reads and writes
 * take a pooled statement and bind its values with execBound. A write then checks the query's
 * error itself, while a read leaves that, and finishing the statement, to the helpers of
 * ReadRows.h.
 */
#include <storage_impl/impl/RoomDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>
#include <storage_impl/impl/ReadRows.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomSet.h>

#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
RoomDaoImpl::RoomDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(QString::fromLatin1(CreateTableStatement));
}

// The positions follow the column order of CreateTableStatement, so a column added or moved there
// has to be matched here. The cast to qint8 wraps: a stored type of 200 reaches fromInt as -56.
Room RoomDaoImpl::roomFromRow(const QSqlQuery& query)
{
    // The type is read as a signed 8-bit number.
    return Room(query.value(0).toLongLong(), RoomType::fromInt(qint8(query.value(1).toInt())),
                query.value(2).toString(), RoomProperties::fromByteArray(query.value(3).toByteArray()),
                query.value(4).toLongLong(), query.value(5).toLongLong());
}

qint64 RoomDaoImpl::nextRoomId()
{
    return m_needs->idCounter()->nextEntityId(EntityType::Room);
}

void RoomDaoImpl::insertOrReplaceRoom(const Room& room)
{
    // A row with the same ROOM_ID is replaced whole, so the room passed in must carry its
    // unchanged fields too.
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("INSERT OR REPLACE INTO ROOM (ROOM_ID, ROOM_TYPE, ROOM_NAME, PROPERTIES, "
                               "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?)"),
        room.roomId(), int(room.roomType().intValue()), room.roomName(), room.properties().toByteArray(),
        room.createdUtcMillis(), room.lastModifiedUtcMillis());
    KORVEL_STORAGE_CHECK(*query);
}

Room RoomDaoImpl::findRoomByRoomId(qint64 roomId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT * FROM ROOM WHERE ROOM_ID = ?"), roomId);
    return readFirstEntity(query, KORVEL_STORAGE_HERE, &roomFromRow);
}

RoomSet RoomDaoImpl::selectAllRooms()
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT * FROM ROOM ORDER BY ROOM_ID ASC"));
    return readEntitySet<RoomSet>(query, KORVEL_STORAGE_HERE, &roomFromRow);
}

void RoomDaoImpl::deleteRoomByRoomId(qint64 roomId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("DELETE FROM ROOM WHERE ROOM_ID = ?"), roomId);
    KORVEL_STORAGE_CHECK(*query);
}
}
