#pragma once

// To the recipient: the sender invited it into the room. Part of the catalogue; the server builds
// none.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_InviteReceivedEvent(F) \
    F(qint64, roomId, 0, Plain)              \
    F(qint64, senderUserId, 0, Plain)
KORVEL_EVENT_CLASS(InviteReceivedEvent)
}
