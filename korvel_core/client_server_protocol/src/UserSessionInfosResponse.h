#pragma once

// The sessions of one user that the server holds, one description each (the id's hash, never the
// id). Infos that do not read make the whole response null.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/UserSessionInfo.h>

namespace client_server_protocol
{
class UserSessionInfosResponse : public Response
{
public:
    UserSessionInfosResponse();
    // User id 0, no infos.
    UserSessionInfosResponse(int requestId, const ResponseError& error);
    UserSessionInfosResponse(int requestId, const ResponseError& error, qint64 userId,
                             const UserSessionInfoList& userSessionInfos);

    qint64 userId() const { return m_userId; }
    const UserSessionInfoList& userSessionInfos() const { return m_userSessionInfos; }

    static UserSessionInfosResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    UserSessionInfoList m_userSessionInfos;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSessionInfosResponse)
}
