#pragma once

// Nudges some users of a room: each of them who is a member gets a NudgeEvent. The user ids are a
// set: sorted and each once, however they came.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SendNudgeRequest(F) \
    F(qint64, roomId, 0, Plain)           \
    F(FlatSet<qint64>, userIds, {}, Ids)
KORVEL_REQUEST_CLASS(SendNudgeRequest)

#define KORVEL_FIELDS_SendNudgeResponse(F)
KORVEL_RESPONSE_CLASS(SendNudgeResponse)
}
