#pragma once

// Server to the room's connections: a changed text message, whole, in its single-message form. Two
// elements on the wire, the second always empty and never read, so a list of one reads.

#include <persistent_data_entities/TextMessage.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_TextMessageUpdatedEvent(F)                       \
    F(TextMessage, textMessage, {}, Serialized<TextMessageSerializer>)
KORVEL_EVENT_CLASS(TextMessageUpdatedEvent)
}
