#pragma once

// Mails a new self-registration verification code. Answers once: the mail's result, or TimedOut
// when neither the mail nor a refusal came within the time-out (15000 ms); the SMTP client goes
// with the handler. The code is in the pool from the moment it is issued. No session.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/OptionMessages.h>

#include <email_kit/SmtpClientError.h>

namespace network_message_processor_impl
{

class SendEmailAddressVerificationCodeRequestHandler : public RequestHandlerOf<client_server_protocol::SendEmailAddressVerificationCodeRequest>
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 15000;

    using RequestHandlerOf::RequestHandlerOf;

    void start() override;

    // Tests shorten the wait for a silent mail server.
    static void setTimeoutForTesting(int milliseconds);

private:
    void answer(client_server_protocol::SendEmailAddressVerificationCodeError error, const QString& errorString = {});
    void onMailMessageSendingFinished(const QString& mailTag, SmtpClientError error);

    bool m_answered = false;
};

} // namespace network_message_processor_impl
