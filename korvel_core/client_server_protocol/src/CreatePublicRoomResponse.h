#pragma once

// The answer to a CreatePublicRoomRequest: the id of the new public room, -1 when there is none
// (the error form). The id is required on the wire.

#include <client_server_protocol/src/Response.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
// The created room id -1.
// With NoError.
#define KORVEL_FIELDS_CreatePublicRoomResponse(F) \
    F(qint64, createdRoomId, -1, Plain)
KORVEL_RESULT_RESPONSE_CLASS(CreatePublicRoomResponse)
}
