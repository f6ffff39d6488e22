#pragma once

// Client to server: the sender invites the recipient into the room. The server has no handler for
// it and refuses it with a SendInviteResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SendInviteRequest(F) \
    F(qint64, roomId, 0, Plain)            \
    F(qint64, recipientUserId, 0, Plain)
KORVEL_REQUEST_CLASS(SendInviteRequest)
}
