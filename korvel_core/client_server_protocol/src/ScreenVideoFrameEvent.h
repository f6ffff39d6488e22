#pragma once

// One screen frame to the viewers of a room, as its publisher sent it. One shared buffer serves
// every recipient; the debug text shows its length only, and it is never compressed.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ScreenVideoFrameEvent(F)      \
    F(qint64, roomId, -1, Plain)                    \
    F(qint64, screenPublisherUserId, -1, Plain)     \
    F(QByteArray, screenVideoFrameData, {}, Length)
KORVEL_EVENT_CLASS(ScreenVideoFrameEvent)
}
