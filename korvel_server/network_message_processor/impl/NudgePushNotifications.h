#pragma once

// The push notifications of a nudge, to the mobile sessions of the users it names. Main thread
// only, as it reads the engine and the sessions.

#include <persistent_data_entities/FlatSet.h>

class Engine;
class KorvelServer;
class PushNotificationSender;
class UserSessionPool;

namespace network_message_processor_impl
{
// One nudge record to each session of the room's members, in the pool's order, that has a device
// token and whose user is a target (the sender too, when he names himself), handed to the sender.
void sendNudgePushNotifications(UserSessionPool* userSessionPool, Engine* engine, PushNotificationSender* sender,
                                qint64 roomId, qint64 senderUserId, const FlatSet<qint64>& targetUserIds);
// The same with the server's sessions, engine and push sender.
void sendNudgePushNotifications(KorvelServer* korvelServer, qint64 roomId, qint64 senderUserId,
                                const FlatSet<qint64>& targetUserIds);
}
