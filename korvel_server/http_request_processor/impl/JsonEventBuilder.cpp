/*
 * Maps an engine event to the updates one user should see. textsFor() picks the case by event
 * type, checks that the user is concerned, and hands each update to add(), which appends it to a
 * list of JSON texts or, when eventsFor() has set m_events, to a list of JsonEvent. Members,
 * messages, updated rooms and shared texts sit in hashes that are filled on first use and not
 * refreshed, so later users get the state found for the first one. The text keys are unique only
 * within one event, so a builder must not be used for a second.
 */
#include "JsonEventBuilder.h"

#include "JsonForms.h"
#include "RoomDisplayName.h"

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/EngineEvent.h>
#include <engine/EngineEventType.h>
#include <engine/EngineEvents.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>

#include <QJsonArray>
#include <QSet>

namespace http_request_processor_impl
{

// The event is kept by reference and must outlive the builder.
JsonEventBuilder::JsonEventBuilder(Engine* engine, const EngineEvent& event) : m_engine(engine), m_event(event) {}

// Fetches a room's whole member set on the first question and answers later ones from it: fifty
// users asked about one room cost one engine call.
bool JsonEventBuilder::isMember(qint64 roomId, qint64 userId)
{
    auto it = m_membersByRoom.find(roomId);
    if (it == m_membersByRoom.end())
        it = m_membersByRoom.insert(roomId, m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId));
    return it->contains(userId);
}

// A null result is cached as well, so a missing message is looked up once. The reference points
// into m_messages, and a later call may insert there and move the entries: do not keep it across
// calls.
const TextMessage& JsonEventBuilder::message(qint64 messageId)
{
    auto it = m_messages.find(messageId);
    if (it == m_messages.end())
        it = m_messages.insert(messageId, m_engine->textMessageEngine()->findTextMessageByTextMessageId(messageId));
    return *it;
}

// The message id alone is the cache key, so whichever copy is serialised first, the event's or the
// engine's, is the one later calls return.
QJsonObject JsonEventBuilder::messageJson(const TextMessage& textMessage)
{
    auto it = m_messageJson.find(textMessage.textMessageId());
    if (it != m_messageJson.end())
        return *it;
    const QList<Attachment> attachments =
        m_engine->attachmentEngine()->selectAttachmentsByTextMessageId(textMessage.textMessageId()).list();
    // Only a top-level message has replies; asking about a reply would only be logged.
    const qint32 commentCount = textMessage.isInDiscussion()
                                    ? 0
                                    : qint32(m_engine->textMessageEngine()
                                                 ->discussionTextMessageIds(textMessage.textMessageId())
                                                 .size());
    return *m_messageJson.insert(textMessage.textMessageId(), textMessageToJson(textMessage, attachments, commentCount));
}

QJsonObject JsonEventBuilder::visibleMessageJson(qint64 messageId, qint64 userId)
{
    // This reference stays valid to the end, as isMember() and messageJson() insert into other
    // hashes.
    const TextMessage& found = message(messageId);
    if (found.isNull() || !isMember(found.roomId(), userId))
        return {};
    return messageJson(found);
}

// `data` runs before add() returns, or not at all when the key already has a text, so callers may
// capture locals by reference but must not rely on side effects in it. Whoever passes a key must
// put into it everything by which the text can differ between users; an empty key builds the text
// for each user.
void JsonEventBuilder::add(qint64 userId, JsonEventType type, const QString& key, const std::function<QJsonObject()>& data)
{
    Q_UNUSED(userId);
    // Checked before the cache, so that eventsFor() neither reads nor fills the shared texts.
    if (m_events) {
        m_events->append(JsonEvent{type, data()});
        return;
    }
    if (!key.isEmpty()) {
        auto it = m_textsByKey.find(key);
        if (it == m_textsByKey.end())
            it = m_textsByKey.insert(key, JsonEvent{type, data()}.toJsonText());
        m_texts->append(*it);
        return;
    }
    m_texts->append(JsonEvent{type, data()}.toJsonText());
}

void JsonEventBuilder::addRoomUpdated(qint64 roomId, qint64 userId)
{
    auto it = m_rooms.find(roomId);
    if (it == m_rooms.end())
        it = m_rooms.insert(roomId, m_engine->roomEngine()->findRoomByRoomId(roomId));
    if (it->isNull())
        return;
    const Room room = *it;
    // Asked for each user, unlike the room itself, because the count belongs to the viewer.
    const qint32 unread =
        m_engine->textMessageEngine()->unreadTextMessagesSummaryByUserId(userId).unreadCountByRoomId(roomId);
    const QString displayName = roomDisplayName(m_engine, roomId, userId);
    // Viewers who see the same title and count share one text.
    const QString key = QStringLiteral("room,%1,%2,").arg(roomId).arg(unread) + displayName;
    // Room 7 with 3 unread titled "Ops" gives the key "room,7,3,Ops". The title goes last, where
    // its own commas cannot be confused with the separators, and is joined after arg(), so that a
    // "%1" in it is left alone.
    add(userId, JsonEventType::RoomUpdated, key,
        [&]() { return QJsonObject{{QStringLiteral("room"), roomToJson(room, displayName, unread)}}; });
}

// Joins a kind and its ids: "created" with 12 and 15 gives "created,12,15". The kind keeps lists
// of the same ids apart when they stand for different updates.
static QString idsKey(const char* kind, const QList<qint64>& ids)
{
    QString key = QLatin1String(kind);
    for (qint64 id : ids)
        key += QLatin1Char(',') + QString::number(id);
    return key;
}

// Produces, in this order, the messages the user may see, the parents of new replies, and one room
// update for each room touched.
void JsonEventBuilder::addMessageEvents(const QList<TextMessage>& messages, qint64 userId, bool created)
{
    QList<qint64> ids;
    QList<qint64> roomIds;
    QSet<qint64> seenRooms;
    // Pointers into `messages`, which the caller keeps alive for the whole call.
    QList<const TextMessage*> visible;
    for (const TextMessage& textMessage : messages) {
        if (!isMember(textMessage.roomId(), userId))
            continue;
        visible.append(&textMessage);
        ids.append(textMessage.textMessageId());
        // The set finds duplicates while the list keeps the order of first appearance: messages in
        // rooms 4, 7, 4 leave 4, 7.
        if (!seenRooms.contains(textMessage.roomId())) {
            seenRooms.insert(textMessage.roomId());
            roomIds.append(textMessage.roomId());
        }
    }
    if (visible.isEmpty())
        return;
    const JsonEventType first = created ? JsonEventType::TextMessagesCreated : JsonEventType::TextMessagesUpdated;
    // The key is made of the visible ids, not of the whole event: a user who sees only message 12
    // and one who sees 12 and 15 get different texts, while users with the same view share one.
    add(userId, first, idsKey(created ? "created" : "updated", ids), [&]() {
        QJsonArray array;
        for (const TextMessage* textMessage : visible)
            array.append(messageJson(*textMessage));
        return QJsonObject{{QStringLiteral("messages"), array}};
    });
    // A new reply changes the commentCount in its parent's JSON, so the parent is sent again as
    // updated. An edit leaves that count alone and skips this step.
    if (created) {
        QList<qint64> parentIds;
        QJsonArray parents;
        for (const TextMessage* textMessage : visible) {
            if (textMessage->parentTextMessageId() == 0)
                continue;
            // Comes back empty for a parent that is gone or not visible to this user; it is left
            // out of both the key and the array, which keeps the two in step.
            const QJsonObject parent = visibleMessageJson(textMessage->parentTextMessageId(), userId);
            if (parent.isEmpty())
                continue;
            parentIds.append(textMessage->parentTextMessageId());
            parents.append(parent);
        }
        if (!parents.isEmpty())
            add(userId, JsonEventType::TextMessagesUpdated, idsKey("parents", parentIds),
                [&]() { return QJsonObject{{QStringLiteral("messages"), parents}}; });
    }
    for (qint64 roomId : roomIds)
        addRoomUpdated(roomId, userId);
}

// Runs textsFor() with m_events set, which diverts add() into `events`; the text list returned by
// that call stays empty and is ignored.
QList<JsonEvent> JsonEventBuilder::eventsFor(qint64 userId)
{
    QList<JsonEvent> events;
    QStringList unused;
    m_events = &events;
    m_texts = &unused;
    textsFor(userId);
    m_events = nullptr;
    return events;
}

QStringList JsonEventBuilder::textsFor(qint64 userId)
{
    QStringList texts;
    // With m_events set, the targets already belong to eventsFor() and are left as they are.
    if (!m_events)
        m_texts = &texts;
    // An event type without a case of its own yields an empty list.
    switch (m_event.type().value()) {
    case EngineEventType::RoomCreatedEngineEvent: {
        const qint64 roomId = static_cast<const RoomCreatedEngineEvent&>(m_event).roomId();
        if (isMember(roomId, userId)) {
            const Room room = m_engine->roomEngine()->findRoomByRoomId(roomId);
            // No key: title and unread count are the viewer's own, so the text is made anew for
            // each member.
            if (!room.isNull())
                add(userId, JsonEventType::RoomCreated, QString(), [&]() {
                    const qint32 unread = m_engine->textMessageEngine()
                                              ->unreadTextMessagesSummaryByUserId(userId)
                                              .unreadCountByRoomId(roomId);
                    return QJsonObject{
                        {QStringLiteral("room"), roomToJson(room, roomDisplayName(m_engine, roomId, userId), unread)}};
                });
        }
        break;
    }
    case EngineEventType::RoomUpdatedEngineEvent: {
        const qint64 roomId = static_cast<const RoomUpdatedEngineEvent&>(m_event).roomId();
        if (isMember(roomId, userId))
            addRoomUpdated(roomId, userId);
        break;
    }
    case EngineEventType::RoomDeletedEngineEvent: {
        const auto& deleted = static_cast<const RoomDeletedEngineEvent&>(m_event);
        // The memberships went with the room: its members are the users the event notifies.
        if (deleted.usersToNotify().contains(userId))
            add(userId, JsonEventType::RoomDeleted, QStringLiteral("roomDeleted"),
                [&]() { return QJsonObject{{QStringLiteral("roomId"), deleted.roomId()}}; });
        break;
    }
    case EngineEventType::TextMessagesCreatedEngineEvent:
        addMessageEvents(static_cast<const TextMessagesCreatedEngineEvent&>(m_event).textMessages().list(), userId, true);
        break;
    case EngineEventType::TextMessagesUpdatedEngineEvent:
        addMessageEvents(static_cast<const TextMessagesUpdatedEngineEvent&>(m_event).textMessages().list(), userId,
                         false);
        break;
    case EngineEventType::TextMessageDeletedEngineEvent: {
        const TextMessage& deleted = static_cast<const TextMessageDeletedEngineEvent&>(m_event).deletedTextMessage();
        if (!isMember(deleted.roomId(), userId))
            break;
        // Built from the copy inside the event, without asking the engine for the deleted message.
        add(userId, JsonEventType::TextMessageDeleted, QStringLiteral("deleted"), [&]() {
            return QJsonObject{{QStringLiteral("roomId"), deleted.roomId()},
                               {QStringLiteral("messageId"), deleted.textMessageId()},
                               {QStringLiteral("parentMessageId"), deleted.parentTextMessageId()}};
        });
        // A parent id of 0 marks a top-level message. For a reply, the parent follows as updated
        // because its commentCount has changed.
        if (deleted.parentTextMessageId() != 0) {
            const QJsonObject parent = visibleMessageJson(deleted.parentTextMessageId(), userId);
            if (!parent.isEmpty())
                add(userId, JsonEventType::TextMessagesUpdated, QStringLiteral("deletedParent"),
                    [&]() { return QJsonObject{{QStringLiteral("messages"), QJsonArray{parent}}}; });
        }
        addRoomUpdated(deleted.roomId(), userId);
        break;
    }
    case EngineEventType::AttachmentUpdatedEngineEvent: {
        const Attachment& attachment = static_cast<const AttachmentUpdatedEngineEvent&>(m_event).attachment();
        // Other attachment states send nothing: textMessageToJson() lists only attachments in this
        // state, so the message would look the same to the client.
        if (attachment.attachmentState() != AttachmentState::ReadyForDownloadFromServerToClient
            || !isMember(attachment.roomId(), userId))
            break;
        // There is no event kind for attachments; the message that owns the attachment is sent as
        // updated, with its attachment list.
        const QJsonObject visible = visibleMessageJson(attachment.textMessageId(), userId);
        if (!visible.isEmpty())
            add(userId, JsonEventType::TextMessagesUpdated, QStringLiteral("attachmentReady"),
                [&]() { return QJsonObject{{QStringLiteral("messages"), QJsonArray{visible}}}; });
        break;
    }
    default:
        break;
    }
    if (!m_events)
        m_texts = nullptr;
    return texts;
}

} // namespace http_request_processor_impl
