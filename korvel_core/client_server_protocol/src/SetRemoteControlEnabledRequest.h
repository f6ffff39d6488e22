#pragma once

// The user who shares a screen in a room names the users who may control it; the list replaces the
// earlier grant, and an empty one withdraws it. The debug text names its null flag "isNull()", an
// ordinary entry, and prints the ids between "[" and "]".

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetRemoteControlEnabledRequest(F) \
    F(qint64, roomId, -1, Plain)                        \
    F(FlatSet<qint64>, enabledUserIds, {}, BracketedIds)
KORVEL_REQUEST_CLASS(SetRemoteControlEnabledRequest)

#define KORVEL_FIELDS_SetRemoteControlEnabledResponse(F)
KORVEL_RESPONSE_CLASS(SetRemoteControlEnabledResponse)
}
