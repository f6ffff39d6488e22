/*
 * Walks the sessions of one room and hands the sender a separate record for each that passes the
 * filter; the second overload only takes the collaborators from the server.
 */
#include "NudgePushNotifications.h"

#include <push_notification_sender/PushNotificationRecords.h>
#include <push_notification_sender/PushNotificationSender.h>
#include <push_notification_sender/PushServerId.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

namespace network_message_processor_impl
{
void sendNudgePushNotifications(UserSessionPool* userSessionPool, Engine* engine, PushNotificationSender* sender,
                                qint64 roomId, qint64 senderUserId, const FlatSet<qint64>& targetUserIds)
{
    // Without a push sender the call does nothing, and the sessions are not even walked.
    if (!sender)
        return;
    for (UserSession* session : userSessionPool->userSessionsByRoomIds({roomId})) {
        // Both conditions are per session, so a target with two sessions that have tokens gets two
        // notifications, and a target outside the room gets none.
        if (session->clientDeviceToken().isEmpty() || !targetUserIds.contains(session->userId()))
            continue;
        // Built anew each time because client type, token, certificate flag and encryption key
        // belong to the session.
        sender->sendNudgePushNotification(makeNudgePushNotification(
            session->clientType(), engine, session->clientDeviceToken(), PushServerId::of(engine), senderUserId, roomId,
            session->isClientSignedByProductionCertificate(), session->pushNotificationEncryptionKey()));
    }
}

void sendNudgePushNotifications(KorvelServer* korvelServer, qint64 roomId, qint64 senderUserId,
                                const FlatSet<qint64>& targetUserIds)
{
    sendNudgePushNotifications(korvelServer->userSessionPool(), korvelServer->engine(),
                               korvelServer->pushNotificationSender(), roomId, senderUserId, targetUserIds);
}
}
