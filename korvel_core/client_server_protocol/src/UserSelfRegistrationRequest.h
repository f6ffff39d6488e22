#pragma once

// A client that has not logged in registers a new user; answered by UserSelfRegistrationResponse.
// The address and the code are looked at only when the server requires a verification. The
// password and the code are secrets: the debug text shows the password's length alone and leaves
// the code out, and a wrong list is logged by its shape.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class UserSelfRegistrationRequest : public Request
{
public:
    UserSelfRegistrationRequest();
    UserSelfRegistrationRequest(int requestId, const QString& userName, const QString& password,
                                const QString& emailAddress, const QString& verificationCode);

    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    const QString& emailAddress() const { return m_emailAddress; }
    const QString& verificationCode() const { return m_verificationCode; }

    // Sequential.
    static UserSelfRegistrationRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_userName;
    QString m_password;
    QString m_emailAddress;
    QString m_verificationCode;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSelfRegistrationRequest)
}
