#pragma once

// A member of a public room made its moderator, or relieved of the role; answered by
// SetPublicRoomModeratorResponse, request id and error only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetPublicRoomModeratorRequest(F) \
    F(qint64, roomId, 0, Plain)                        \
    F(qint64, targetUserId, 0, Plain)                  \
    F(bool, isModerator, false, Plain)
KORVEL_REQUEST_CLASS(SetPublicRoomModeratorRequest)

#define KORVEL_FIELDS_SetPublicRoomModeratorResponse(F)
KORVEL_RESPONSE_CLASS(SetPublicRoomModeratorResponse)
}
