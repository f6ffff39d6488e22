#pragma once

// Server to the room's connections: an attachment was deleted.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentDeletedEvent(F) \
    F(qint64, attachmentId, 0, Plain)
KORVEL_EVENT_CLASS(AttachmentDeletedEvent)
}
