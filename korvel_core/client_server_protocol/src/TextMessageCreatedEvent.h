#pragma once

// Server to every session of the room's members: a new text message, whole, in its single-message
// form. Two elements on the wire, the second always empty and never read, so a list of one reads.

#include <persistent_data_entities/TextMessage.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_TextMessageCreatedEvent(F)                       \
    F(TextMessage, textMessage, {}, Serialized<TextMessageSerializer>)
KORVEL_EVENT_CLASS(TextMessageCreatedEvent)
}
