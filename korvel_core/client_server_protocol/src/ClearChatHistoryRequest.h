#pragma once

// Clears the top-level messages of one room created in a time range, given either by an age
// ("older than so many milliseconds", resolved against the server's clock) or by an explicit range
// (age -1). A parsed request holds exactly one of the two: the bounds are kept only with age -1. The
// debug text shows neither the request id nor the age.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <qtaux_core/prime/TimeRange.h>

namespace client_server_protocol
{
// The age is -1 when the explicit range is meant.
#define KORVEL_FIELDS_ClearChatHistoryRequest(F) \
    F(qint64, roomId, 0, Plain)                  \
    F(qint64, olderThanMillis, -1, Hidden)       \
    F(TimeRange, topLevelTextMessageCreatedTimeRange, {}, TimeRangeAfterAge)
KORVEL_REQUEST_CLASS(ClearChatHistoryRequest,
    // The creation times the request means, by the current UTC clock: the age gives 0 .. now - age,
    // the explicit range itself. Null for a null request, and after "No source of truth" or "Two
    // different sources of truth" when a built request has neither or both.
    TimeRange toLocalTimeTopLevelTextMessageCreatedTimeRange() const;)

#define KORVEL_FIELDS_ClearChatHistoryResponse(F)
KORVEL_RESPONSE_CLASS(ClearChatHistoryResponse)
}
