#pragma once

// Asks for the sessions of one user (answered by UserSessionInfosResponse). The user id is the
// client's choice: request processing answers only for the requester's own user or an administrator.
// The debug text names its null flag "isNull()", an ordinary entry even for the null request.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class UserSessionInfosRequest : public Request
{
public:
    UserSessionInfosRequest();
    UserSessionInfosRequest(int requestId, qint64 userId);

    qint64 userId() const { return m_userId; }

    static UserSessionInfosRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSessionInfosRequest)
}
