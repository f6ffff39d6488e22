#pragma once

// How the request for a verification code ended, with the mail client's error number as text
// after a failed sending; the answer to SendEmailAddressVerificationCodeRequest. Its argument list
// carries no error, so a parsed one holds NoError.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>
#include <client_server_protocol/src/SendEmailAddressVerificationCodeError.h>

namespace client_server_protocol
{
class SendEmailAddressVerificationCodeResponse : public Response
{
public:
    SendEmailAddressVerificationCodeResponse();
    SendEmailAddressVerificationCodeResponse(
        int requestId, SendEmailAddressVerificationCodeError sendEmailAddressVerificationCodeError,
        const QString& errorString);
    // The catalogue's error form; the error stays in memory and shows in the debug text only.
    SendEmailAddressVerificationCodeResponse(int requestId, const ResponseError& error);

    SendEmailAddressVerificationCodeError sendEmailAddressVerificationCodeError() const
    {
        return m_sendEmailAddressVerificationCodeError;
    }
    const QString& errorString() const { return m_errorString; }

    // Sequential; an unknown outcome number gives UnspecifiedError in a valid message.
    static SendEmailAddressVerificationCodeResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    SendEmailAddressVerificationCodeError m_sendEmailAddressVerificationCodeError;
    QString m_errorString;
};

KORVEL_NETWORK_MESSAGE_CLASS(SendEmailAddressVerificationCodeResponse)
}
