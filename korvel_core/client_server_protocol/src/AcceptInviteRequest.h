#pragma once

// Client to server: the recipient accepts the sender's invitation into the room. The server has no
// handler for it and refuses it with an AcceptInviteResponse.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class AcceptInviteRequest : public Request
{
public:
    AcceptInviteRequest();
    AcceptInviteRequest(int requestId, qint64 roomId, qint64 senderUserId);

    qint64 roomId() const { return m_roomId; }
    qint64 senderUserId() const { return m_senderUserId; }

    static AcceptInviteRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_senderUserId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(AcceptInviteRequest)
}
