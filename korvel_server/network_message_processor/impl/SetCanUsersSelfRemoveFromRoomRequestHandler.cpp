/*
 * Lets setRoomOption find the room and switch one of its flags, then puts the error it returns
 * into the response.
 */
#include "SetCanUsersSelfRemoveFromRoomRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <network_message_processor/impl/setRoomOption.h>
#include <persistent_data_entities/RoomProperties.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetCanUsersSelfRemoveFromRoomRequestHandler::handle()
{
    // The two member pointers must name the same flag, because the helper gets its current value
    // through one and changes it through the other.
    const ResponseError error =
        setRoomOption(korvelServer(), m_request.roomId(), &RoomProperties::canUserSelfRemoveFromThisRoom,
                      &RoomProperties::setCanUserSelfRemoveFromThisRoom, m_request.canUsersSelfRemoveFromRoom());
    return new SetCanUsersSelfRemoveFromRoomResponse(m_request.requestId(), error);
}

KORVEL_REQUEST_HANDLER(SetCanUsersSelfRemoveFromRoomRequest)

} // namespace network_message_processor_impl
