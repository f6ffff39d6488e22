#pragma once

// Client to server: the recipient declines the sender's invitation into the room. The server has no
// handler for it and refuses it with a DeclineInviteResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_DeclineInviteRequest(F) \
    F(qint64, roomId, 0, Plain)               \
    F(qint64, senderUserId, 0, Plain)
KORVEL_REQUEST_CLASS(DeclineInviteRequest)
}
