#pragma once

// A client ends its user session. No members of its own: the argument list is the request id.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class LogoutRequest : public Request
{
public:
    LogoutRequest();
    explicit LogoutRequest(int requestId);

    // Exactly one Int32 element; anything else logs "Wrong args:" and gives the null request.
    static LogoutRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;
};

KORVEL_NETWORK_MESSAGE_CLASS(LogoutRequest)
}
