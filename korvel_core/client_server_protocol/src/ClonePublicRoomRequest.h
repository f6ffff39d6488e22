#pragma once

// A client creates a public room of the given name that receives the memberships of another
// public room; answered by ClonePublicRoomResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ClonePublicRoomRequest(F) \
    F(qint64, roomIdToBeCloned, 0, Plain)       \
    F(QString, clonedRoomName, {}, Plain)
KORVEL_REQUEST_CLASS(ClonePublicRoomRequest)
}
