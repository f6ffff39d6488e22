#pragma once

// To the sender: the recipient accepted the invitation into the room. Part of the catalogue; the
// server builds none.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_InviteAcceptedEvent(F) \
    F(qint64, roomId, 0, Plain)              \
    F(qint64, recipientUserId, 0, Plain)
KORVEL_EVENT_CLASS(InviteAcceptedEvent)
}
