#pragma once

// Server to the room's connections: a text message was deleted.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_TextMessageDeletedEvent(F) \
    F(qint64, textMessageId, 0, Plain)
KORVEL_EVENT_CLASS(TextMessageDeletedEvent)
}
