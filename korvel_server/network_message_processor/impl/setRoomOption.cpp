/*
 * Changes one boolean in a room's properties, picked by the caller through a getter and setter
 * pair, so that one function can serve several switches.
 */
#include "setRoomOption.h"

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <persistent_data_entities/Room.h>

#include <QDateTime>
#include <QDebug>

namespace network_message_processor_impl
{
client_server_protocol::ResponseError setRoomOption(KorvelServer* server, qint64 roomId,
                                                    bool (RoomProperties::*get)() const,
                                                    void (RoomProperties::*set)(bool), bool value)
{
    RoomEngine* rooms = server->engine()->roomEngine();
    Room room = rooms->findRoomByRoomId(roomId);
    if (room.isNull()) {
        const QString text = EngineErrorText::roomNotFound(roomId);
        qCritical().noquote() << text;
        return client_server_protocol::ResponseError::commonError(text);
    }
    // Both pointers must address the same flag, as this test reads through one and the write below
    // goes through the other.
    if ((room.properties().*get)() == value)
        return client_server_protocol::ResponseError();
    // Changed on a copy and put back whole, so the room's other properties pass through as they
    // were.
    RoomProperties properties = room.properties();
    (properties.*set)(value);
    room.setProperties(properties);
    room.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    rooms->updateRoom(room);
    return client_server_protocol::ResponseError();
}
}
