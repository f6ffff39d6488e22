/*
 * Sends a fixed text through the stored SMTP settings to an address of the requester's choice and
 * reports how that went. start() ends in answer() by one of three ways: send() refuses at once,
 * the client signals a result, or the time-out fires. The response carries only a text, and an
 * empty one means the mail went out.
 */
#include "SendTestEmailRequestHandler.h"

#include <network_message_processor/impl/SmtpClientConfigFromOptions.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/OptionMessages.h>

#include <email_kit/MailMessage.h>
#include <email_kit/SmtpClient.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <persistent_data_entities/SmtpServerOptions.h>

#include <QTimer>

#include <atomic>

namespace network_message_processor_impl
{

namespace
{
// Loaded when start() arms the timer, so a change affects only requests that get there afterwards.
std::atomic<int> g_testMailTimeoutMs = SendTestEmailRequestHandler::DefaultTimeoutMs;
}

void SendTestEmailRequestHandler::setTimeoutForTesting(int milliseconds)
{
    g_testMailTimeoutMs = milliseconds;
}

void SendTestEmailRequestHandler::start()
{
    const SmtpServerOptions options = korvelServer()->engine()->serverPropertyEngine()->smtpServerOptions();
    const QString& recipient = m_request.recipientEmailAddress();
    const MailMessage mail(MailAddress(options.senderEmail(), options.senderDisplayName()), {MailAddress(recipient, recipient)},
                           QStringLiteral("Test Email from Korvel server"),
                           QStringLiteral("If you receive this message, it means that SMTP for Korvel server settings are correct."),
                           MailBodyFormat::PlainText);
    SmtpClient* client = SmtpClient::create(smtpClientConfigFromOptions(options), QString(), this);
    // The connection must stand before send(), or a result signalled during the call would be
    // lost.
    connect(client, &SmtpClient::mailMessageSendingFinished, this, &SendTestEmailRequestHandler::mailMessageSendingFinished);
    // A refused mail is answered right away, and the return keeps the timer below from being
    // started for it.
    if (!client->send(mail, QString()))
        return answer(QStringLiteral("SmtpClient::send failed"));
    // The client retries a lost connection without end; the request must not wait with it.
    QTimer::singleShot(g_testMailTimeoutMs.load(), Qt::CoarseTimer, this,
                       [this] { answer(SmtpClientError(SmtpClientError::ConnectionError).description()); });
}

void SendTestEmailRequestHandler::mailMessageSendingFinished(const QString&, SmtpClientError error)
{
    answer(error == SmtpClientError::NoError ? QString() : error.description());
}

void SendTestEmailRequestHandler::answer(const QString& errorText)
{
    // The result and the time-out can both arrive, and whichever is first is the answer; the later
    // one stops here, so finalize() runs once.
    if (m_answered)
        return;
    m_answered = true;
    finalize(new client_server_protocol::SendTestEmailResponse(m_request.requestId(), errorText));
}

} // namespace network_message_processor_impl

#include "moc_SendTestEmailRequestHandler.cpp"
