#pragma once

// Server to the connections of each nudged member of a room: who nudged them, and where.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/NetworkMessage.h>

namespace client_server_protocol
{
class NudgeEvent : public NetworkMessage
{
public:
    NudgeEvent();
    NudgeEvent(qint64 roomId, qint64 senderUserId);

    qint64 roomId() const { return m_roomId; }
    qint64 senderUserId() const { return m_senderUserId; }

    static NudgeEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_senderUserId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(NudgeEvent)
}
