#pragma once

// Client to server, relayed to the room's connections: how many bytes of the attachment's file the
// sending client has checksummed so far.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentChecksumCalculationProgressBroadcast(F) \
    F(qint64, attachmentId, 0, Plain)                                   \
    F(qint64, numberOfBytesDone, 0, Plain)
KORVEL_EVENT_CLASS(AttachmentChecksumCalculationProgressBroadcast)
}
