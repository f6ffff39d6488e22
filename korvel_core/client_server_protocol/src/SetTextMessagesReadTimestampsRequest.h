#pragma once

// Marks text messages as read by the requesting user, each at the time at the same position of the
// time list; an empty time list means "now" for every message (the HTTP API sends one id and no
// times). The time list is optional on the wire and always written.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
class SetTextMessagesReadTimestampsRequest : public Request
{
public:
    SetTextMessagesReadTimestampsRequest() : Request(NetworkMessageType::SetTextMessagesReadTimestampsRequest) {}
    SetTextMessagesReadTimestampsRequest(int requestId, const QList<qint64>& textMessageIds,
                                         const QList<qint64>& readTimestamps)
        : Request(NetworkMessageType::SetTextMessagesReadTimestampsRequest, requestId)
        , m_textMessageIds(textMessageIds)
        , m_readTimestamps(readTimestamps)
    {
    }

    const QList<qint64>& textMessageIds() const { return m_textMessageIds; }
    // Empty, or exactly as long as textMessageIds() in a parsed request.
    const QList<qint64>& readTimestamps() const { return m_readTimestamps; }

    // A non-empty time list of another length than the ids logs "Wrong readTimestamps size" alone.
    static SetTextMessagesReadTimestampsRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QList<qint64> m_textMessageIds;
    QList<qint64> m_readTimestamps;
};

#define KORVEL_FIELDS_SetTextMessagesReadTimestampsResponse(F)
KORVEL_RESPONSE_CLASS(SetTextMessagesReadTimestampsResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetTextMessagesReadTimestampsRequest)
}
