/*
 * Picks the sessions to notify, then builds and sends one notification for each that has a device
 * token. The texts are fixed; the client type, token, certificate flag and encryption key come
 * from the session itself.
 */
#include "TestPushNotificationRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionPool.h>

#include <push_notification_sender/PushNotificationSender.h>
#include <push_notification_sender/TextMessagePushNotification.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* TestPushNotificationRequestHandler::handle()
{
    UserSessionPool* pool = korvelServer()->userSessionPool();
    // Any target other than SenderOnly selects all sessions.
    const QList<UserSession*> sessions = m_request.target() == client_server_protocol::TestPushNotificationTarget::SenderOnly
                                             ? pool->userSessionsByUserId(userId())
                                             : pool->allUserSessions();
    PushNotificationSender* sender = korvelServer()->pushNotificationSender();
    for (const UserSession* session : sessions) {
        // With tokens "a", "" and "b", two notifications go out. Without a sender every session is
        // skipped, and the request is still answered without an error.
        if (session->clientDeviceToken().isEmpty() || !sender)
            continue;
        // A new object for each session, so no token or key carries over from the one before.
        TextMessagePushNotification notification;
        notification.clientType = session->clientType();
        notification.title = QStringLiteral("Test Notification");
        notification.body = QStringLiteral("This is test push notification");
        notification.clientDeviceToken = session->clientDeviceToken();
        notification.isClientSignedByProductionCertificate = session->isClientSignedByProductionCertificate();
        // Taken from the same session as the token, since both must fit the same device.
        notification.pushNotificationEncryptionKey = session->pushNotificationEncryptionKey();
        sender->sendTextMessagePushNotification(notification);
    }
    return new client_server_protocol::TestPushNotificationResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(TestPushNotificationRequest)

} // namespace network_message_processor_impl
