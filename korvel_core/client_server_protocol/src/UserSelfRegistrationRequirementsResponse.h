#pragma once

// Whether users may register themselves and whether a registration needs a checked e-mail
// verification code, from the server's stored self-registration options; the answer to
// UserSelfRegistrationRequirementsRequest. Its argument list carries no error, so a parsed one
// holds NoError.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class UserSelfRegistrationRequirementsResponse : public Response
{
public:
    UserSelfRegistrationRequirementsResponse();
    UserSelfRegistrationRequirementsResponse(int requestId, bool isUserSelfRegistrationEnabled,
                                             bool isEmailVerificationRequired);
    // The catalogue's error form; the error stays in memory and shows in the debug text only.
    UserSelfRegistrationRequirementsResponse(int requestId, const ResponseError& error);

    bool isUserSelfRegistrationEnabled() const { return m_isUserSelfRegistrationEnabled; }
    bool isEmailVerificationRequired() const { return m_isEmailVerificationRequired; }

    // Sequential.
    static UserSelfRegistrationRequirementsResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    bool m_isUserSelfRegistrationEnabled = false;
    bool m_isEmailVerificationRequired = false;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSelfRegistrationRequirementsResponse)
}
