#pragma once

// The push half of a nudge: every session of a member of the room whose user is among the targets
// and that holds a client device token gets one nudge push, at once, through the server's push
// sender; a sender who names himself is nudged on his own phones too. Main thread only.

#include <persistent_data_entities/FlatSet.h>

#include <QtGlobal>

class KorvelServer;

namespace network_message_processor_impl
{

void sendNudgePushNotifications(KorvelServer* server, qint64 roomId, qint64 senderUserId,
                                const FlatSet<qint64>& targetUserIds);

} // namespace network_message_processor_impl
