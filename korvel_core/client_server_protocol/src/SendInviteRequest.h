#pragma once

// Client to server: the sender invites the recipient into the room. The server has no handler for
// it and refuses it with a SendInviteResponse.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class SendInviteRequest : public Request
{
public:
    SendInviteRequest();
    SendInviteRequest(int requestId, qint64 roomId, qint64 recipientUserId);

    qint64 roomId() const { return m_roomId; }
    qint64 recipientUserId() const { return m_recipientUserId; }

    static SendInviteRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_recipientUserId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(SendInviteRequest)
}
