#pragma once

// The answer to a CreatePrivateRoomRequest: the id of the private room, -1 when there is none
// (the error form). The id is optional: a list of request id and error is a valid answer without a
// room, and an id that is missing or not an Int64 reads as -1.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CreatePrivateRoomResponse(F) \
    F(qint64, createdRoomId, -1, Unchecked<-1>)
KORVEL_RESULT_RESPONSE_CLASS(CreatePrivateRoomResponse)
}
