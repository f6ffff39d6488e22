#pragma once

// To the sender: the recipient accepted the invitation into the room. Part of the catalogue; the
// server builds none.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class InviteAcceptedEvent : public NetworkMessage
{
public:
    InviteAcceptedEvent();
    InviteAcceptedEvent(qint64 roomId, qint64 recipientUserId);

    qint64 roomId() const { return m_roomId; }
    qint64 recipientUserId() const { return m_recipientUserId; }

    static InviteAcceptedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_recipientUserId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(InviteAcceptedEvent)
}
