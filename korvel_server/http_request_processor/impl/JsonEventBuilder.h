#pragma once

// Turns one engine event into the WebSocket texts each user gets. One builder serves every
// connection for one event: memberships, message JSON and event texts that do not depend on the
// viewer are computed once and shared; only room JSON (the viewer's title and unread count) is
// made per user. A "RoomUpdated" for a room that no longer exists is left out.
// Lives for one engine event; main thread only.

#include "JsonEvent.h"

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessage.h>

#include <QHash>
#include <QStringList>

#include <optional>

class Engine;
class EngineEvent;

namespace http_request_processor_impl
{

class JsonEventBuilder
{
public:
    JsonEventBuilder(Engine* engine, const EngineEvent& event);

    // The event texts for user U, in order; empty for an event that concerns U not.
    QStringList textsFor(qint64 userId);
    // The events themselves (uncached), for tests and debugging.
    QList<JsonEvent> eventsFor(qint64 userId);

private:
    // Appends the event; a non-empty key caches its text for other viewers.
    void add(qint64 userId, JsonEventType type, const QString& key, const std::function<QJsonObject()>& data);
    void addRoomUpdated(qint64 roomId, qint64 userId);
    void addMessageEvents(const QList<TextMessage>& messages, qint64 userId, bool created);

    bool isMember(qint64 roomId, qint64 userId);
    const TextMessage& message(qint64 messageId);
    QJsonObject messageJson(const TextMessage& message);
    // Empty when the message is gone or U is not a member of its room.
    QJsonObject visibleMessageJson(qint64 messageId, qint64 userId);

    Engine* m_engine;
    const EngineEvent& m_event;
    QHash<qint64, FlatSet<qint64>> m_membersByRoom;
    QHash<qint64, TextMessage> m_messages;
    QHash<qint64, QJsonObject> m_messageJson;
    QHash<qint64, Room> m_rooms;
    QHash<QString, QString> m_textsByKey;
    // What add() appends to while one user's list is built.
    QStringList* m_texts = nullptr;
    QList<JsonEvent>* m_events = nullptr;
};

} // namespace http_request_processor_impl
