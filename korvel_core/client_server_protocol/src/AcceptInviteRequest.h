#pragma once

// Client to server: the recipient accepts the sender's invitation into the room. The server has no
// handler for it and refuses it with an AcceptInviteResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AcceptInviteRequest(F) \
    F(qint64, roomId, 0, Plain)              \
    F(qint64, senderUserId, 0, Plain)
KORVEL_REQUEST_CLASS(AcceptInviteRequest)
}
