#pragma once

// Tells the publisher of a shared screen that a viewer in the room needs a key frame. The debug
// text names its null flag "isNull()", an ordinary entry even for the null event.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_KeyFrameForScreenSharingRequiredEvent(F) \
    F(qint64, roomId, -1, Plain)
KORVEL_EVENT_CLASS(KeyFrameForScreenSharingRequiredEvent)
}
