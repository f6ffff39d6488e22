#pragma once

// One intercom summary per user who shares a room with the requester: groups of five (Int64 user,
// four Int64List room sets) after the request id, to the end of the list, with no error on the
// wire. A list without its request id, or with an incomplete group, is wrong. The room sets come
// sorted and without repeats.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserIntercomSummariesResponse(F)                                \
    F(QList<UserIntercomSummary>, userIntercomSummaries, {}, IntercomSummaryGroups)
KORVEL_RESULT_RESPONSE_CLASS(UserIntercomSummariesResponse)
}
