#pragma once

// Ends the user session with that id hash (the hash UserSessionInfo shows, never the id itself).
// Request processing ends only a session of the requester's own user, or any for an administrator.
// A wrong list logs the reader's own error text.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class DeleteUserSessionRequest : public Request
{
public:
    DeleteUserSessionRequest();
    DeleteUserSessionRequest(int requestId, const QByteArray& userSessionIdHash);

    const QByteArray& userSessionIdHash() const { return m_userSessionIdHash; }

    static DeleteUserSessionRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_userSessionIdHash;
};

#define KORVEL_FIELDS_DeleteUserSessionResponse(F)
KORVEL_RESPONSE_CLASS(DeleteUserSessionResponse)

KORVEL_NETWORK_MESSAGE_CLASS(DeleteUserSessionRequest)
}
