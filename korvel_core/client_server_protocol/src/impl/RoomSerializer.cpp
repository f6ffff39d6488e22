/*
 * Turns rooms into ArgList bytes and back, one at a time or as a whole set. Elements are known by
 * position alone, so the single-room reader and writer must list the same fields in the same order
 * and change together. The set functions add no layout of their own: they hand each entry to the
 * single-room pair.
 */
#include "RoomSerializer.h"

#include "EntityForm.h"
#include "EntityListForm.h"

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol_impl
{
bool RoomSerializer::fromByteArray(const QByteArray& bytes, Room* room)
{
    return readEntity(bytes, room, [](ArgReader& reader) {
        const qint64 roomId = reader.readInt64();
        const qint8 roomType = reader.readInt8();
        const QString roomName = reader.readString();
        const QByteArray properties = reader.readByteArray();
        const qint64 createdUtcMillis = reader.readInt64();
        const qint64 lastModifiedUtcMillis = reader.readInt64();
        // Captures by value because the locals above are gone once this lambda has returned its
        // builder.
        return [=] {
            return Room(roomId, RoomType::fromInt(roomType), roomName, RoomProperties::fromByteArray(properties),
                        createdUtcMillis, lastModifiedUtcMillis);
        };
    });
}

bool RoomSerializer::fromByteArray(const QByteArray& bytes, RoomSet* rooms)
{
    // Rooms gather in a local list first, so a refused entry leaves the caller's set as it was.
    QList<Room> list;
    const auto readOne = [](const QByteArray& one, Room* out) { return fromByteArray(one, out); };
    if (!readEntityList(bytes, readOne, &list))
        return false;
    *rooms = RoomSet(list);
    return true;
}

QByteArray RoomSerializer::toByteArray(const Room& room)
{
    if (room.isNull())
        return QByteArray();
    ArgList args;
    args.append(room.roomId());
    // The cast fixes the element at the one-byte type that readInt8 asks for.
    args.append(qint8(room.roomType().intValue()));
    args.append(room.roomName());
    args.append(room.properties().toByteArray());
    args.append(room.createdUtcMillis());
    args.append(room.lastModifiedUtcMillis());
    return args.toByteArray();
}

QByteArray RoomSerializer::toByteArray(const RoomSet& rooms)
{
    return writeEntityList(rooms.list(), [](const Room& room) { return toByteArray(room); });
}
}
