#pragma once

// Clears the top-level messages of one room created in a time range, given either by an age
// ("older than so many milliseconds", resolved against the server's clock) or by an explicit range
// (age -1). A parsed request holds exactly one of the two.

#include <client_server_protocol/src/MessageFields.h>

#include <qtaux_core/prime/TimeRange.h>

namespace client_server_protocol
{
class ClearChatHistoryRequest : public Request
{
public:
    ClearChatHistoryRequest() : Request(NetworkMessageType::ClearChatHistoryRequest) {}
    ClearChatHistoryRequest(int requestId, qint64 roomId, qint64 olderThanMillis,
                            const TimeRange& topLevelTextMessageCreatedTimeRange)
        : Request(NetworkMessageType::ClearChatHistoryRequest, requestId)
        , m_roomId(roomId)
        , m_olderThanMillis(olderThanMillis)
        , m_topLevelTextMessageCreatedTimeRange(topLevelTextMessageCreatedTimeRange)
    {
    }

    qint64 roomId() const { return m_roomId; }
    // -1 when the explicit range is meant.
    qint64 olderThanMillis() const { return m_olderThanMillis; }
    const TimeRange& topLevelTextMessageCreatedTimeRange() const { return m_topLevelTextMessageCreatedTimeRange; }

    // The creation times the request means, by the current UTC clock: the age gives 0 .. now - age,
    // the explicit range itself. Null for a null request, and after "No source of truth" or "Two
    // different sources of truth" when a built request has neither or both.
    TimeRange toLocalTimeTopLevelTextMessageCreatedTimeRange() const;

    // In sequence, all five elements; the bounds are kept only with age -1.
    static ClearChatHistoryRequest fromArgs(const ArgList& args);
    // A null range goes out as 0, 0.
    ArgList toArgs() const override;
    // Neither the request id nor the age.
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_olderThanMillis = -1;
    TimeRange m_topLevelTextMessageCreatedTimeRange;
};

#define KORVEL_FIELDS_ClearChatHistoryResponse(F)
KORVEL_RESPONSE_CLASS(ClearChatHistoryResponse)

KORVEL_NETWORK_MESSAGE_CLASS(ClearChatHistoryRequest)
}
