#pragma once

// Marks text messages as read by the requesting user, each at the time at the same position of the
// time list; an empty time list means "now" for every message (the HTTP API sends one id and no
// times). The time list is optional on the wire and always written; in a parsed request it is empty
// or exactly as long as the ids: a non-empty time list of another length logs "Wrong
// readTimestamps size" alone and gives the null request.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetTextMessagesReadTimestampsRequest(F) \
    F(QList<qint64>, textMessageIds, {}, Size)                \
    F(QList<qint64>, readTimestamps, {}, BySize<OptionalTail<Plain>>)
KORVEL_REQUEST_CLASS(SetTextMessagesReadTimestampsRequest)

#define KORVEL_FIELDS_SetTextMessagesReadTimestampsResponse(F)
KORVEL_RESPONSE_CLASS(SetTextMessagesReadTimestampsResponse)
}
