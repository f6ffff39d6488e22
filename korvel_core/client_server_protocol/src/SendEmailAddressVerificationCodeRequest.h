#pragma once

// A client that has not logged in asks the server to mail a verification code for the user name
// it wants to register to an address; answered by SendEmailAddressVerificationCodeResponse, at once
// when a check fails, else when the mail was sent, failed or timed out.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class SendEmailAddressVerificationCodeRequest : public Request
{
public:
    SendEmailAddressVerificationCodeRequest();
    SendEmailAddressVerificationCodeRequest(int requestId, const QString& userName, const QString& emailAddress);

    const QString& userName() const { return m_userName; }
    const QString& emailAddress() const { return m_emailAddress; }

    // Sequential.
    static SendEmailAddressVerificationCodeRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_userName;
    QString m_emailAddress;
};

KORVEL_NETWORK_MESSAGE_CLASS(SendEmailAddressVerificationCodeRequest)
}
