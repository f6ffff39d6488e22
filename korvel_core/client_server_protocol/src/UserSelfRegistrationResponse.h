#pragma once

// How a self-registration ended; the answer to UserSelfRegistrationRequest. Its argument list
// carries no error, so a parsed one holds NoError.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>
#include <client_server_protocol/src/UserSelfRegistrationError.h>

namespace client_server_protocol
{
class UserSelfRegistrationResponse : public Response
{
public:
    UserSelfRegistrationResponse();
    UserSelfRegistrationResponse(int requestId, UserSelfRegistrationError userSelfRegistrationError);
    // The catalogue's error form; the error stays in memory and shows in the debug text only.
    UserSelfRegistrationResponse(int requestId, const ResponseError& error);

    UserSelfRegistrationError userSelfRegistrationError() const { return m_userSelfRegistrationError; }

    // Sequential; an unknown outcome number gives UnspecifiedError in a valid message.
    static UserSelfRegistrationResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    UserSelfRegistrationError m_userSelfRegistrationError;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSelfRegistrationResponse)
}
