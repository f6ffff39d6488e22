#pragma once

// A client opens its private room with another user (created when there is none); answered by
// CreatePrivateRoomResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CreatePrivateRoomRequest(F) \
    F(qint64, userId, 0, Plain)
KORVEL_REQUEST_CLASS(CreatePrivateRoomRequest)
}
