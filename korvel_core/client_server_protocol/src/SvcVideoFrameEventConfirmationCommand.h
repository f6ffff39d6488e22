#pragma once

// Client to server: the client received the SVC video frame event of that id, at its own UTC time;
// the video quality manager learns the receiver's throughput from these.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SvcVideoFrameEventConfirmationCommand(F) \
    F(qint64, svcVideoFrameEventId, 0, Plain)                  \
    F(qint64, clientUtcTimestampInMillis, 0, Plain)
KORVEL_EVENT_CLASS(SvcVideoFrameEventConfirmationCommand)
}
