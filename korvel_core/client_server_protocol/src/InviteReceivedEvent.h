#pragma once

// To the recipient: the sender invited it into the room. Part of the catalogue; the server builds
// none.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class InviteReceivedEvent : public NetworkMessage
{
public:
    InviteReceivedEvent();
    InviteReceivedEvent(qint64 roomId, qint64 senderUserId);

    qint64 roomId() const { return m_roomId; }
    qint64 senderUserId() const { return m_senderUserId; }

    static InviteReceivedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_senderUserId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(InviteReceivedEvent)
}
