/*
 * Walks the sessions of one room and hands the push sender one notification for each session that
 * passes both filters, device token and target list.
 */
#include "sendNudgePushNotifications.h"

#include <network_message_processor/impl/PushNotificationRecords.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionPool.h>

#include <push_notification_sender/PushNotificationSender.h>
#include <push_notification_sender/PushServerId.h>

namespace network_message_processor_impl
{

void sendNudgePushNotifications(KorvelServer* server, qint64 roomId, qint64 senderUserId,
                                const FlatSet<qint64>& targetUserIds)
{
    PushNotificationSender* sender = server->pushNotificationSender();
    // Without a push sender the nudge yields no push, and the caller gets no sign of it.
    if (!sender)
        return;
    for (UserSession* session : server->userSessionPool()->userSessionsByRoomIds({roomId})) {
        // The filter works per session: a target with two sessions that hold tokens gets two
        // pushes, and a target with no session here gets none.
        if (session->clientDeviceToken().isEmpty() || !targetUserIds.contains(session->userId()))
            continue;
        sender->sendNudgePushNotification(makeNudgePushNotification(
            session->clientType(), server->engine(), session->clientDeviceToken(), PushServerId::of(server->engine()),
            senderUserId, roomId, session->isClientSignedByProductionCertificate(),
            session->pushNotificationEncryptionKey()));
    }
}

} // namespace network_message_processor_impl
