#pragma once

// Nudges some users of a room: each of them who is a member gets a NudgeEvent. The user ids are a
// set: sorted and each once, however they came.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
class SendNudgeRequest : public Request
{
public:
    SendNudgeRequest() : Request(NetworkMessageType::SendNudgeRequest) {}
    SendNudgeRequest(int requestId, qint64 roomId, const FlatSet<qint64>& userIds)
        : Request(NetworkMessageType::SendNudgeRequest, requestId), m_roomId(roomId), m_userIds(userIds)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& userIds() const { return m_userIds; }

    static SendNudgeRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    FlatSet<qint64> m_userIds;
};

#define KORVEL_FIELDS_SendNudgeResponse(F)
KORVEL_RESPONSE_CLASS(SendNudgeResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SendNudgeRequest)
}
