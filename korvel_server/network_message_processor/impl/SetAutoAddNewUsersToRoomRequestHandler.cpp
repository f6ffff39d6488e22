/*
 * Passes the room id, the getter and setter of one room flag and the wanted value to
 * setRoomOption, and returns that helper's error to the client.
 */
#include "SetAutoAddNewUsersToRoomRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <network_message_processor/impl/setRoomOption.h>
#include <persistent_data_entities/RoomProperties.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetAutoAddNewUsersToRoomRequestHandler::handle()
{
    // Getter and setter must belong to the same flag, or the helper would read one and change
    // another.
    const ResponseError error =
        setRoomOption(korvelServer(), m_request.roomId(), &RoomProperties::autoAddNewUsersToThisRoom,
                      &RoomProperties::setAutoAddNewUsersToThisRoom, m_request.autoAddNewUsersToRoom());
    return new SetAutoAddNewUsersToRoomResponse(m_request.requestId(), error);
}

KORVEL_REQUEST_HANDLER(SetAutoAddNewUsersToRoomRequest)

} // namespace network_message_processor_impl
