/*
 * Holds text message notifications for a delay, so that reading or deleting the message in the
 * meantime can withdraw them. Two containers share the work: pending entries ordered by due time,
 * and an index from message id to iterators into them. Each entry is in both, so entries must be
 * added through enqueue and removed through erase. A repeating timer sends what is due, and engine
 * events drop what is no longer wanted.
 */
#include "TextMessagePushNotificationQueue.h"

#include <push_notification_sender/PushNotificationSettings.h>
#include <push_notification_sender/impl/PushNotificationClient.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>

#include <QDeadlineTimer>
#include <QTimer>

namespace push_notification_sender_impl
{
namespace
{
// Monotonic milliseconds, so changing the system clock neither delays nor hastens a notification.
qint64 nowMs()
{
    return QDeadlineTimer::current().deadline();
}
}

TextMessagePushNotificationQueue::TextMessagePushNotificationQueue(Engine* engine,
                                                                   PushNotificationClient* pushNotificationClient,
                                                                   const PushNotificationSettings& settings,
                                                                   QObject* parent)
    : QObject(parent), m_pushNotificationClient(pushNotificationClient), m_delayMs(settings.textMessageDelayMs)
{
    connect(engine, &Engine::engineEvent, this, &TextMessagePushNotificationQueue::onEngineEvent);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TextMessagePushNotificationQueue::sendPendingNotifications);
    timer->start(int(settings.textMessageQueueTickMs));
}

// A message may have several entries, hence the list. A stored iterator stays valid until its own
// entry is erased, whatever happens to the others.
void TextMessagePushNotificationQueue::enqueue(const TextMessagePushNotification& notification)
{
    const auto entry = m_pendingNotifications.emplace(nowMs() + m_delayMs, notification);
    m_byTextMessageId[notification.textMessageId].append(entry);
}

// The index goes first, as the message id is read from the entry that the last step destroys.
// Empty lists are removed so that the index does not keep growing.
void TextMessagePushNotificationQueue::erase(Pending::iterator entry)
{
    const auto index = m_byTextMessageId.find(entry->second.textMessageId);
    if (index != m_byTextMessageId.end()) {
        index->removeOne(entry);
        if (index->isEmpty())
            m_byTextMessageId.erase(index);
    }
    m_pendingNotifications.erase(entry);
}

void TextMessagePushNotificationQueue::sendPendingNotifications()
{
    // Entries due exactly now are included: at 1500, those due at 1000 and 1500 are sent and one
    // due at 2000 stays. The loop erases only entries before this end, so the iterator stays
    // valid.
    const auto due = m_pendingNotifications.upper_bound(nowMs());
    while (m_pendingNotifications.begin() != due) {
        const auto entry = m_pendingNotifications.begin();
        // Erased before sending: nothing the client does can reach this entry again.
        const TextMessagePushNotification notification = entry->second;
        erase(entry);
        m_pushNotificationClient->send(notification);
    }
}

void TextMessagePushNotificationQueue::onEngineEvent(const EngineEvent& engineEvent)
{
    switch (engineEvent.type().value()) {
    case EngineEventType::TextMessagesUpdatedEngineEvent:
        for (const TextMessage& textMessage :
             static_cast<const TextMessagesUpdatedEngineEvent&>(engineEvent).textMessages().list()) {
            const TextMessageReadTimestamps& read = textMessage.properties().textMessageReadTimestamps();
            if (!read.isEmpty())
                dropReadNotifications(textMessage.textMessageId(), read.userIds());
        }
        break;
    case EngineEventType::TextMessagesMarkedAsReadEngineEvent: {
        const auto& marked = static_cast<const TextMessagesMarkedAsReadEngineEvent&>(engineEvent);
        dropReadNotifications(marked.readerUserId(), marked.textMessageIds());
        break;
    }
    case EngineEventType::TextMessageDeletedEngineEvent:
        dropNotificationsOfMessage(
            static_cast<const TextMessageDeletedEngineEvent&>(engineEvent).deletedTextMessage().textMessageId());
        break;
    case EngineEventType::RoomDeletedEngineEvent:
        dropNotificationsOfRoom(static_cast<const RoomDeletedEngineEvent&>(engineEvent).roomId());
        break;
    case EngineEventType::ChatHistoryClearedEngineEvent:
        dropNotificationsOfRoom(static_cast<const ChatHistoryClearedEngineEvent&>(engineEvent).roomId());
        break;
    default:
        break;
    }
}

void TextMessagePushNotificationQueue::dropReadNotifications(qint64 textMessageId, const QList<qint64>& readerUserIds)
{
    const auto index = m_byTextMessageId.constFind(textMessageId);
    if (index == m_byTextMessageId.cend())
        return;
    // A copy, because erase shortens the list in the index and removes it once empty, which would
    // upset a loop over the original.
    const QList<Pending::iterator> entries = *index;
    for (const Pending::iterator& entry : entries) {
        // The search needs the reader ids in ascending order. Notifications of the same message to
        // users who have not read it stay.
        if (std::binary_search(readerUserIds.cbegin(), readerUserIds.cend(), entry->second.userId))
            erase(entry);
    }
}

// Here the first number is the reader, not the message as in the overload above. A list of one id
// meets the order that the binary search needs.
void TextMessagePushNotificationQueue::dropReadNotifications(qint64 readerUserId, const FlatSet<qint64>& textMessageIds)
{
    for (const qint64 textMessageId : textMessageIds)
        dropReadNotifications(textMessageId, QList<qint64>{readerUserId});
}

// The list is a copy, so erase may change the index during the loop; an unknown id gives an empty
// one.
void TextMessagePushNotificationQueue::dropNotificationsOfMessage(qint64 textMessageId)
{
    const QList<Pending::iterator> entries = m_byTextMessageId.value(textMessageId);
    for (const Pending::iterator& entry : entries)
        erase(entry);
}

// There is no index by room, so this walks all pending entries. The successor is taken first,
// because erase invalidates the current iterator.
void TextMessagePushNotificationQueue::dropNotificationsOfRoom(qint64 roomId)
{
    for (auto entry = m_pendingNotifications.begin(); entry != m_pendingNotifications.end();) {
        const auto next = std::next(entry);
        if (entry->second.roomId == roomId)
            erase(entry);
        entry = next;
    }
}
}

#include "moc_TextMessagePushNotificationQueue.cpp"
