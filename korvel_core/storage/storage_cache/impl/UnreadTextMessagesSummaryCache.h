#pragma once

// Per user, the ids of the text messages that user has not read, by room: computed once by the SQL
// text message DAO on the user's first request (or restored from the snapshot), then patched by the
// text message cache on every single-message write and read mark. Saved in the storage cache's
// snapshot.
//
// Main thread only; no locks. A held user's map equals what the SQL DAO would compute now: it holds
// no room with an empty set, and a membership change of the user drops the user, since the SQL rule
// counts the messages of every room the user belongs to at the time of asking. Nothing is bounded;
// users leave only by a membership change or clear.

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>

#include <QByteArray>
#include <QHash>
#include <QList>

class Storage;
class TextMessage;
class TextMessageDao;

namespace storage_cache_impl
{
class UnreadTextMessagesSummaryCache
{
public:
    // The SQL DAO computes summaries; the storage (the storage cache) gives the members of a room.
    // Neither is owned.
    UnreadTextMessagesSummaryCache(TextMessageDao* textMessageDao, Storage* storage);

    // Never null; its userId is the argument.
    UnreadTextMessagesSummary summaryByUserId(qint64 userId);

    // After the SQL DAO wrote; the messages are as stored.
    void onTextMessageInserted(const TextMessage& textMessage);
    void onTextMessageUpdated(const TextMessage& newTextMessage, const TextMessage& oldTextMessage);
    void onTextMessageDeleted(const TextMessage& textMessage);
    void onTextMessagesMarkedAsRead(qint64 userId, const FlatSet<qint64>& textMessageIds);
    void onRoomMarkedAsRead(qint64 userId, qint64 roomId);
    // After the user joined or left the room (or the membership was rewritten): the user's summary
    // is read again on its next request.
    void onMembershipChanged(qint64 userId, qint64 roomId);
    // Drops the user's summary, for writes whose effect on it is not known.
    void remove(qint64 userId);

    void clear();
    // The number of held users.
    qint64 size() const { return m_mapsByUserId.size(); }
    QList<qint64> userIds() const { return m_mapsByUserId.keys(); }

    // The snapshot section: an ArgList of one ByteArray per held user, the summary's byte form.
    QByteArray toByteArray() const;
    // All or nothing: false with a Critical log line, keeping what was held, when any part of the
    // section does not read. Empty bytes read as an empty cache.
    bool fromByteArray(const QByteArray& bytes);

private:
    using Map = UnreadTextMessagesSummary::Map;

    TextMessageDao* m_textMessageDao;
    QHash<qint64, Map> m_mapsByUserId;
    Storage* m_storage;
};
}
