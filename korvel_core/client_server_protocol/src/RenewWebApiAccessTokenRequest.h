#pragma once

// A client asks for a new web API access token of a user, replacing the former one; answered by
// RenewWebApiAccessTokenResponse, which carries the token.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class RenewWebApiAccessTokenRequest : public Request
{
public:
    RenewWebApiAccessTokenRequest();
    RenewWebApiAccessTokenRequest(int requestId, qint64 targetUserId, qint64 expireUtcInMillis);

    qint64 targetUserId() const { return m_targetUserId; }
    qint64 expireUtcInMillis() const { return m_expireUtcInMillis; }

    static RenewWebApiAccessTokenRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_targetUserId = 0;
    qint64 m_expireUtcInMillis = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(RenewWebApiAccessTokenRequest)
}
