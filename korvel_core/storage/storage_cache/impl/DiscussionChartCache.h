#pragma once

// Per room, the room's discussion chart (top-level messages, the replies under each, creation
// times), read from the SQL text message DAO on the room's first request or restored from the
// snapshot, then patched by the text message cache on every single-message write. Saved in the
// storage cache's snapshot.
//
// Main thread only; no locks. Every held chart is non-null, belongs to the room it is held under
// and equals the chart the SQL DAO would read now; nothing is bounded, rooms leave only by clear.

#include <persistent_data_entities/DiscussionChart.h>

#include <QByteArray>
#include <QHash>

class TextMessage;
class TextMessageDao;

namespace storage_cache_impl
{
class DiscussionChartCache
{
public:
    // The SQL DAO; not owned.
    explicit DiscussionChartCache(TextMessageDao* textMessageDao);

    DiscussionChart discussionChartByRoomId(qint64 roomId);

    // After the SQL DAO wrote; they never read the database, and change only held rooms.
    void onTextMessageInserted(const TextMessage& textMessage);
    void onTextMessageUpdated(const TextMessage& newTextMessage, const TextMessage& oldTextMessage);
    void onTextMessageDeleted(const TextMessage& textMessage);

    void clear();
    // The number of held rooms.
    qint64 size() const { return m_chartsByRoomId.size(); }

    // The snapshot section: an ArgList of (Int64 room id, ByteArray chart bytes) pairs.
    QByteArray toByteArray() const;
    // All or nothing: false with a Critical log line, keeping what was held, when any part of the
    // section does not read. Empty bytes read as an empty cache.
    bool fromByteArray(const QByteArray& bytes);

private:
    static void insertInto(DiscussionChart* chart, const TextMessage& textMessage);

    TextMessageDao* m_textMessageDao;
    QHash<qint64, DiscussionChart> m_chartsByRoomId;
};
}
