#pragma once

// A client that has not logged in checks the code it received by mail before it registers;
// answered by CheckEmailAddressVerificationCodeResponse. The code is a secret: the debug text
// leaves it out and a wrong list is logged by its shape.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class CheckEmailAddressVerificationCodeRequest : public Request
{
public:
    CheckEmailAddressVerificationCodeRequest();
    CheckEmailAddressVerificationCodeRequest(int requestId, const QString& userName, const QString& emailAddress,
                                             const QString& verificationCode);

    const QString& userName() const { return m_userName; }
    const QString& emailAddress() const { return m_emailAddress; }
    const QString& verificationCode() const { return m_verificationCode; }

    // Sequential.
    static CheckEmailAddressVerificationCodeRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_userName;
    QString m_emailAddress;
    QString m_verificationCode;
};

KORVEL_NETWORK_MESSAGE_CLASS(CheckEmailAddressVerificationCodeRequest)
}
