#pragma once

// Tells a user who may now control the allower's shared screen in a room (allower -1 when the
// granting session is gone, no ids when the grant was withdrawn). A wrong list logs the reader's own
// error text; the null flag prints as the ordinary entry "isNull()", the ids between "[" and "]".

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_RemoteControlEnabledEvent(F)         \
    F(qint64, allowerUserId, -1, Plain)                    \
    F(qint64, roomId, -1, Plain)                           \
    F(FlatSet<qint64>, enabledUserIds, {}, BracketedIds)
KORVEL_EVENT_CLASS(RemoteControlEnabledEvent)
}
