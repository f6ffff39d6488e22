/*
 * Checks whether a verification code may be mailed for a name and address, issues the code and
 * sends it, answering asynchronously. start() arms the time-out, runs the refusals in order, takes
 * a mail slot, adds a record to the pool and hands the mail to an SMTP client. Refusals, the
 * client's result and the time-out all end in answer(), which lets only the first of them through
 * to finalize().
 */
#include "SendEmailAddressVerificationCodeRequestHandler.h"

#include <network_message_processor/impl/EmailAddressVerificationDataPool.h>
#include <network_message_processor/impl/SmtpClientConfigFromOptions.h>

#include <korvel_server_core/KorvelServer.h>
#include <tcp_connection/TcpConnection.h>

#include <email_kit/MailMessage.h>
#include <email_kit/SmtpClient.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/SmtpServerOptions.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>

#include <QDebug>
#include <QTimer>

#include <atomic>

using client_server_protocol::SendEmailAddressVerificationCodeError;

namespace network_message_processor_impl
{

namespace
{
// Read once in each start(), so a new value applies to later requests and leaves timers already
// running as they are.
std::atomic<int> g_codeMailTimeoutMs = SendEmailAddressVerificationCodeRequestHandler::DefaultTimeoutMs;
}

void SendEmailAddressVerificationCodeRequestHandler::setTimeoutForTesting(int milliseconds)
{
    g_codeMailTimeoutMs = milliseconds;
}

void SendEmailAddressVerificationCodeRequestHandler::start()
{
    // Armed before the checks, so that each path from here on has an upper limit. With this as the
    // context object, Qt drops the pending call when the handler is destroyed; if it fires after
    // an answer, m_answered makes it do nothing.
    QTimer::singleShot(g_codeMailTimeoutMs.load(), Qt::CoarseTimer, this, [this] { answer(SendEmailAddressVerificationCodeError::TimedOut); });

    Engine* engine = korvelServer()->engine();
    const UserSelfRegistrationOptions options = engine->serverPropertyEngine()->userSelfRegistrationOptions();
    // The first refusal that applies wins: if both the name and the address are taken, the client
    // hears only UsernameIsAlreadyInUse.
    if (!options.isUserSelfRegistrationEnabled())
        return answer(SendEmailAddressVerificationCodeError::UserSelfRegistrationDisabled);
    if (!options.isEmailVerificationRequired())
        return answer(SendEmailAddressVerificationCodeError::EmailAddressVerificationDisabled);
    if (!engine->userEngine()->findUserByUserName(m_request.userName()).isNull())
        return answer(SendEmailAddressVerificationCodeError::UsernameIsAlreadyInUse);
    if (!engine->userEngine()->findUserByEmailAddress(m_request.emailAddress()).isNull())
        return answer(SendEmailAddressVerificationCodeError::EmailAddressIsAlreadyInUse);
    const SmtpServerOptions smtp = engine->serverPropertyEngine()->smtpServerOptions();
    // Without a host (the stored default) no mail can go.
    if (smtp.isNull() || smtp.smtpServerHost().isEmpty())
        return answer(SendEmailAddressVerificationCodeError::InvalidSmtpServerOptions);

    const TcpConnection* connection = tcpConnection();
    const QString peer = connection ? connection->peerAddress().toString() : QString();
    EmailAddressVerificationDataPool* pool = EmailAddressVerificationDataPool::instance(korvelServer());
    // Asked for only after the refusals above, so a request that fails one of them uses up no
    // slot. It also comes before pool->add(), so a request turned away here gets no code.
    if (!pool->takeMailSlot(peer, m_request.emailAddress())) {
        qWarning().noquote() << "Verification code refused: too many requested for the address or by the client" << peer;
        return answer(SendEmailAddressVerificationCodeError::EmailSendingError,
                      QStringLiteral("Too many verification codes requested; try again later"));
    }

    const MailAddress sender(smtp.senderEmail(),
                             smtp.senderDisplayName().isEmpty() ? QStringLiteral("Korvel Server") : smtp.senderDisplayName());
    // The record must exist before the mail is built, since the body carries its code. A mail that
    // fails or times out later does not take the record back here.
    const EmailAddressVerificationData record = pool->add(m_request.userName(), m_request.emailAddress());
    const MailMessage mail(sender, {MailAddress(m_request.emailAddress(), m_request.userName())},
                           QStringLiteral("Email Address Verification Code"),
                           QStringLiteral("Your verification code is: ") + record.verificationCode, MailBodyFormat::PlainText);
    // The stored mode (SMTPS, plain allowed) holds here as for the test mail.
    SmtpClient* client = SmtpClient::create(smtpClientConfigFromOptions(smtp), QString(), this);
    // Connected before send(), so that a result reported during that call is not missed.
    connect(client, &SmtpClient::mailMessageSendingFinished, this,
            &SendEmailAddressVerificationCodeRequestHandler::onMailMessageSendingFinished);
    client->send(mail, QString());
}

// The client's error travels as its number in the error string: a value of 3 would read
// "SmtpClient::ErrorCode: 3". The time-out, in contrast, has its own error and an empty string.
void SendEmailAddressVerificationCodeRequestHandler::onMailMessageSendingFinished(const QString&, SmtpClientError error)
{
    if (error == SmtpClientError::NoError)
        answer(SendEmailAddressVerificationCodeError::NoError);
    else
        answer(SendEmailAddressVerificationCodeError::EmailSendingError,
               QStringLiteral("SmtpClient::ErrorCode: ") + QString::number(error.value()));
}

// Keeps the rule of one response per request. If the time-out answers at 15000 ms and the mail
// result arrives a second later, the late call returns without a second finalize(). The flag is
// set before finalize(), so a call made from within it would be turned away too.
void SendEmailAddressVerificationCodeRequestHandler::answer(SendEmailAddressVerificationCodeError error,
                                                            const QString& errorString)
{
    if (m_answered)
        return;
    m_answered = true;
    finalize(new client_server_protocol::SendEmailAddressVerificationCodeResponse(m_request.requestId(), error, errorString));
}

} // namespace network_message_processor_impl

#include "moc_SendEmailAddressVerificationCodeRequestHandler.cpp"
