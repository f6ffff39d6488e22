// The server's option records (directory server, TLS, push notifications, SMTP, self-registration),
// read and written by administrators, and the test push. Secrets go out blank. Main thread only.

#include "RoutedRequestHandlers.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/OptionMessages.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <push_notification_sender/PushNotificationSender.h>
#include <push_notification_sender/TextMessagePushNotification.h>
#include <qtaux_network/SslCertificateUtil.h>

using client_server_protocol::ResponseError;
using client_server_protocol::SetServerSslOptionsResponse;

namespace network_message_processor_impl
{

// The stored directory options; the response blanks the administrator password.
client_server_protocol::Response* DirectoryServerOptionsRequestHandler::handle()
{
    // The record goes in as stored, password included; nothing here strips it, so the blanking
    // rests on the response class alone. The default-constructed error marks success.
    return new client_server_protocol::DirectoryServerOptionsResponse(
        m_request.requestId(), client_server_protocol::ResponseError(), korvelServer()->engine()->serverPropertyEngine()->directoryServerOptions());
}

// Replaces the stored directory options with the sent ones, except the administrator password,
// which changes only when the request says so. Clients are given that password blank, so without
// this exception a client saving the options it had loaded would wipe it.
client_server_protocol::Response* SetDirectoryServerOptionsRequestHandler::handle()
{
    ServerPropertyEngine* properties = korvelServer()->engine()->serverPropertyEngine();
    const DirectoryServerOptions& sent = m_request.directoryServerOptions();
    // The flag decides, not the text: with it set, an empty sent password is stored and clears the
    // old one; without it, a sent password is ignored.
    const QString password =
        m_request.changeAdminPassword() ? sent.adminPassword() : properties->directoryServerOptions().adminPassword();
    properties->setDirectoryServerOptions(DirectoryServerOptions(
        sent.isDirectoryServerEnabled(), sent.hostPort(), sent.isSslEnabled(), sent.adminDn(), password,
        sent.baseDnForUserAuth(), sent.attrNameForUserAuth(), sent.isUserSyncEnabled(), sent.userSyncIntervalInMillis(),
        sent.fieldMapping()));
    return new client_server_protocol::SetDirectoryServerOptionsResponse(m_request.requestId());
}

// The listener's stored TLS options; the response blanks the key and its pass phrase.
client_server_protocol::Response* ServerSslOptionsRequestHandler::handle()
{
    return new client_server_protocol::ServerSslOptionsResponse(
        m_request.requestId(), client_server_protocol::ResponseError(), korvelServer()->engine()->serverPropertyEngine()->serverSslOptions());
}

// Makes all its checks before the single write at the end, so a refused request leaves the stored
// record as it was. The key and pass phrase are merged with the stored ones first, because the
// check has to run on the very pair that would be stored.
client_server_protocol::Response* SetServerSslOptionsRequestHandler::handle()
{
    const auto refuse = [this](const QString& text) {
        // Only builds the error response; each use has to return it, or the handler would run on
        // to the write.
        return new SetServerSslOptionsResponse(m_request.requestId(), ResponseError::commonError(text));
    };
    if (korvelServer()->config().isCloud())
        return refuse(QStringLiteral("Setting SSL options on a cloud server doesn't make sense"));

    ServerPropertyEngine* properties = korvelServer()->engine()->serverPropertyEngine();
    const ServerSslOptions stored = properties->serverSslOptions();
    const ServerSslOptions& sent = m_request.serverSslOptions();
    // Clients never see the stored key: a blank one means "keep it", with its pass phrase.
    const bool keepKey = sent.caCertificatePrivateKey().isEmpty();
    const QString key = keepKey ? stored.caCertificatePrivateKey() : sent.caCertificatePrivateKey();
    // The pass phrase follows its own flag, whether or not a key was sent: a new key without the
    // flag is tried with the stored phrase, and the flag with an empty phrase stores an empty one.
    QString password = stored.privateKeyPassword();
    if (m_request.changePrivateKeyPassword())
        password = sent.privateKeyPassword();

    // The checks apply only when the certificate is to be used. With the switch off, the
    // certificate and key are stored unchecked, and a blank key still keeps the stored one.
    if (sent.isUseCaCertificateForSsl()) {
        if (sent.caCertificateInPem().isEmpty())
            return refuse(QStringLiteral("SSL Certificate is empty"));
        // Reached when the request brings no key and none is stored either.
        if (key.isEmpty())
            return refuse(QStringLiteral("SSL Private Key is empty"));
        QStringList errors;
        // A trial load: the result serves only for the null test, and the texts themselves are
        // stored. Several load errors reach the client as one text, such as "first; second".
        const SslCertificate loaded = SslCertificateUtil::loadKeyAndCertificate(
            sent.caCertificateInPem().toUtf8(), key.toUtf8(), password.toUtf8(), &errors);
        if (loaded.isNull())
            return refuse(errors.join(QStringLiteral("; ")));
    }
    properties->setServerSslOptions(ServerSslOptions(sent.isUseCaCertificateForSsl(), sent.caCertificateInPem(), key, password));
    return new SetServerSslOptionsResponse(m_request.requestId());
}

// The stored push notification switch.
client_server_protocol::Response* PushNotificationOptionsRequestHandler::handle()
{
    return new client_server_protocol::PushNotificationOptionsResponse(
        m_request.requestId(), client_server_protocol::ResponseError(), korvelServer()->engine()->serverPropertyEngine()->pushNotificationOptions());
}

// Stores the sent record whole, without merging it with the stored one, so a client has to send
// every setting it wants to keep.
client_server_protocol::Response* SetPushNotificationOptionsRequestHandler::handle()
{
    korvelServer()->engine()->serverPropertyEngine()->setPushNotificationOptions(m_request.pushNotificationOptions());
    return new client_server_protocol::SetPushNotificationOptionsResponse(m_request.requestId());
}

// Sends a test notification at once, without the delay queue, to every session with a device
// token: the requester's own, or everyone's. Answered whatever number went out.
client_server_protocol::Response* TestPushNotificationRequestHandler::handle()
{
    UserSessionPool* pool = korvelServer()->userSessionPool();
    // Only SenderOnly narrows the choice; any other target value selects all sessions.
    const QList<UserSession*> sessions = m_request.target() == client_server_protocol::TestPushNotificationTarget::SenderOnly
                                             ? pool->userSessionsByUserId(userId())
                                             : pool->allUserSessions();
    PushNotificationSender* sender = korvelServer()->pushNotificationSender();
    for (const UserSession* session : sessions) {
        // Sending is per session, not per user: a user with three sessions, one of them without a
        // token, gets two notifications. Without a sender every session is skipped, and the
        // request still succeeds.
        if (session->clientDeviceToken().isEmpty() || !sender)
            continue;
        // Filled anew for each session, since token, client type, certificate kind and encryption
        // key belong to the session and can differ between two devices of one user.
        TextMessagePushNotification notification;
        notification.clientType = session->clientType();
        notification.title = QStringLiteral("Test Notification");
        notification.body = QStringLiteral("This is test push notification");
        notification.clientDeviceToken = session->clientDeviceToken();
        notification.isClientSignedByProductionCertificate = session->isClientSignedByProductionCertificate();
        notification.pushNotificationEncryptionKey = session->pushNotificationEncryptionKey();
        sender->sendTextMessagePushNotification(notification);
    }
    return new client_server_protocol::TestPushNotificationResponse(m_request.requestId());
}

// The stored mail server options; the response blanks the password.
client_server_protocol::Response* SmtpServerOptionsRequestHandler::handle()
{
    return new client_server_protocol::SmtpServerOptionsResponse(
        m_request.requestId(), client_server_protocol::ResponseError(), korvelServer()->engine()->serverPropertyEngine()->smtpServerOptions());
}

// Replaces the stored mail server options, keeping the stored password when the sent one is empty.
// There is no change flag as in the directory options, so an empty password always means "keep"
// and this request cannot clear a stored one.
client_server_protocol::Response* SetSmtpServerOptionsRequestHandler::handle()
{
    ServerPropertyEngine* properties = korvelServer()->engine()->serverPropertyEngine();
    const SmtpServerOptions& sent = m_request.smtpServerOptions();
    const QString password = sent.password().isEmpty() ? properties->smtpServerOptions().password() : sent.password();
    properties->setSmtpServerOptions(SmtpServerOptions(sent.smtpServerHost(), sent.smtpServerPort(), sent.userName(), password,
                                                       sent.senderEmail(), sent.senderDisplayName(), sent.useSmtpsProtocol(),
                                                       sent.isUnencryptedSmtpConnectionAllowed()));
    return new client_server_protocol::SetSmtpServerOptionsResponse(m_request.requestId());
}

// The stored self-registration options.
client_server_protocol::Response* UserSelfRegistrationOptionsRequestHandler::handle()
{
    return new client_server_protocol::UserSelfRegistrationOptionsResponse(
        m_request.requestId(), client_server_protocol::ResponseError(),
        korvelServer()->engine()->serverPropertyEngine()->userSelfRegistrationOptions());
}

// Replaces the self-registration options as a whole; nothing of the stored record is merged in.
client_server_protocol::Response* SetUserSelfRegistrationOptionsRequestHandler::handle()
{
    korvelServer()->engine()->serverPropertyEngine()->setUserSelfRegistrationOptions(m_request.userSelfRegistrationOptions());
    return new client_server_protocol::SetUserSelfRegistrationOptionsResponse(m_request.requestId());
}

} // namespace network_message_processor_impl
