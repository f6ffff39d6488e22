#pragma once

// Client to server: the sending user stopped sharing the screen in the room.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_NotifyScreenSharingFinishedCommand(F) \
    F(qint64, roomId, 0, Plain)
KORVEL_EVENT_CLASS(NotifyScreenSharingFinishedCommand)
}
