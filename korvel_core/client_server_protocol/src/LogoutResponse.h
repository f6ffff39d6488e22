#pragma once

// The answer to a LogoutRequest. No members of its own: the argument list is the request id and
// the error's bytes.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class LogoutResponse : public Response
{
public:
    LogoutResponse();
    // NoError.
    explicit LogoutResponse(int requestId);
    LogoutResponse(int requestId, const ResponseError& error);

    // Exactly an Int32 and a ByteArray holding a ResponseError; anything else logs "Wrong args:"
    // and gives the null response.
    static LogoutResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;
};

KORVEL_NETWORK_MESSAGE_CLASS(LogoutResponse)
}
