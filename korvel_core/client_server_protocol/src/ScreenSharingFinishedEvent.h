#pragma once

// Server to the connections of a room: the screen sharing of one user in it ended. The reporting
// session's own connections get it only with screen-sharing echo on.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ScreenSharingFinishedEvent(F) \
    F(qint64, roomId, 0, Plain)                     \
    F(qint64, screenPublisherUserId, 0, Plain)
KORVEL_EVENT_CLASS(ScreenSharingFinishedEvent)
}
