/*
 * Looks up the room, swaps one part of its properties and writes the whole room back, or answers
 * with an error when the room id is unknown.
 */
#include "SetSpecificRoomPermissionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <persistent_data_entities/Room.h>
#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetSpecificRoomPermissionsRequestHandler::handle()
{
    RoomEngine* rooms = korvelServer()->engine()->roomEngine();
    Room room = rooms->findRoomByRoomId(m_request.roomId());
    if (room.isNull())
        return new SetSpecificRoomPermissionsResponse(
            m_request.requestId(), ResponseError::commonError(EngineErrorText::roomNotFound(m_request.roomId())));
    // Work on a copy of the current properties and put it back, so that the properties not named
    // in the request keep their values.
    RoomProperties properties = room.properties();
    properties.setSpecificRoomPermissions(m_request.specificRoomPermissions());
    room.setProperties(properties);
    // Stamped before updateRoom, so the new time goes out in the same write as the permissions,
    // even if these are unchanged.
    room.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    rooms->updateRoom(room);
    return new SetSpecificRoomPermissionsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetSpecificRoomPermissionsRequest)

} // namespace network_message_processor_impl
