#pragma once

// The answer to a RenewWebApiAccessTokenRequest: the new web API access token, raw, empty when none
// was issued. No error on the wire; the debug text shows only the token's length.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class RenewWebApiAccessTokenResponse : public Response
{
public:
    RenewWebApiAccessTokenResponse();
    RenewWebApiAccessTokenResponse(int requestId, const QByteArray& webApiAccessToken);
    // The error stays in memory, it is never written.
    RenewWebApiAccessTokenResponse(int requestId, const ResponseError& error);

    const QByteArray& webApiAccessToken() const { return m_webApiAccessToken; }

    static RenewWebApiAccessTokenResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_webApiAccessToken;
};

KORVEL_NETWORK_MESSAGE_CLASS(RenewWebApiAccessTokenResponse)
}
