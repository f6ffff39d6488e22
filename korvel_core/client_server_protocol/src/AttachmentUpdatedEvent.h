#pragma once

// Server to the room's connections: a changed attachment, whole. Null only when the attachment's
// bytes do not read; empty bytes are a null attachment in an event that is not null.

#include <persistent_data_entities/Attachment.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentUpdatedEvent(F)                     \
    F(Attachment, attachment, {}, Serialized<AttachmentSerializer>)
KORVEL_EVENT_CLASS(AttachmentUpdatedEvent)
}
