#pragma once

// Holds each text-message notification back for the delay (5000 ms by default) so that a recipient
// who reads the message at once is not disturbed: a read mark by the recipient (single, or one of
// many set at once: by ids or all the unread of a room) drops his entry, and
// the deletion of the message or of its room drops every entry of it. The rest go to the client on
// the first tick (every 500 ms) at or after their due time, in due-time order.
// Due times are on the monotonic clock, so a change of the wall clock neither holds them nor sends
// them early. Entries are indexed by message id, so a read mark costs what its own entries cost,
// whatever the queue holds. Main thread only; pending entries are dropped unsent at destruction.

#include <push_notification_sender/TextMessagePushNotification.h>

#include <persistent_data_entities/FlatSet.h>

#include <QHash>
#include <QList>
#include <QObject>

#include <map>

class Engine;
class EngineEvent;
class PushNotificationSettings;

namespace push_notification_sender_impl
{
class PushNotificationClient;

class TextMessagePushNotificationQueue : public QObject
{
    Q_OBJECT

public:
    // Connects to the engine's events and starts the tick.
    TextMessagePushNotificationQueue(Engine* engine, PushNotificationClient* pushNotificationClient,
                                     const PushNotificationSettings& settings, QObject* parent);

    void enqueue(const TextMessagePushNotification& notification);
    qsizetype pendingCount() const { return qsizetype(m_pendingNotifications.size()); }

private Q_SLOTS:
    void sendPendingNotifications();
    void onEngineEvent(const EngineEvent& engineEvent);

private:
    using Pending = std::multimap<qint64, TextMessagePushNotification>;

    void erase(Pending::iterator entry);
    void dropReadNotifications(qint64 textMessageId, const QList<qint64>& readerUserIds);
    void dropReadNotifications(qint64 readerUserId, const FlatSet<qint64>& textMessageIds);
    void dropNotificationsOfMessage(qint64 textMessageId);
    void dropNotificationsOfRoom(qint64 roomId);

    PushNotificationClient* m_pushNotificationClient;
    qint64 m_delayMs;
    // Due time (monotonic milliseconds) to notification; equal due times keep their order.
    Pending m_pendingNotifications;
    QHash<qint64, QList<Pending::iterator>> m_byTextMessageId;
};
}
