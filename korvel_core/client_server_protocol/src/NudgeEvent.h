#pragma once

// Server to the connections of each nudged member of a room: who nudged them, and where.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_NudgeEvent(F)   \
    F(qint64, roomId, 0, Plain)       \
    F(qint64, senderUserId, 0, Plain)
KORVEL_EVENT_CLASS(NudgeEvent)
}
