#pragma once

// Mails a test message to the given address with the stored SMTP options, in the stored mode
// (SMTPS or STARTTLS, plain only when allowed), and answers the outcome as errorText: empty when
// the mail went, the client's error description otherwise, "SmtpClient::send failed" when the
// client refused the mail, and "Connection to SMTP server failed" when no result came within the
// time-out (15000 ms), so a server that never answers cannot keep the request open. It answers
// once; its SMTP client is its child and goes with it. Main thread only.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/OptionMessages.h>

#include <email_kit/SmtpClientError.h>

namespace network_message_processor_impl
{

class SendTestEmailRequestHandler : public RequestHandlerOf<client_server_protocol::SendTestEmailRequest>
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 15000;

    using RequestHandlerOf::RequestHandlerOf;

    void start() override;

    // Tests shorten the wait for a silent mail server.
    static void setTimeoutForTesting(int milliseconds);

private Q_SLOTS:
    void mailMessageSendingFinished(const QString& mailTag, SmtpClientError error);

private:
    void answer(const QString& errorText);

    bool m_answered = false;
};

} // namespace network_message_processor_impl
