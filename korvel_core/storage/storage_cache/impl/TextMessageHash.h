#pragma once

// The text message cache's map of whole messages by id: the 10,240 most recently used messages,
// read from the SQL text message DAO on a miss. Misses are not remembered, so an id that does not
// exist asks the database every time.
//
// Main thread only; no locks. It never holds a message its DAO could not return at the time it
// was read; the owner tells it of every write (or clears it) so that it holds nothing stale.

#include <storage_cache/impl/RecencyHash.h>

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>

class TextMessageDao;

namespace storage_cache_impl
{
class TextMessageHash
{
public:
    // Ten times 1024.
    static constexpr qint64 Capacity = 10240;

    // The DAO is not owned and must outlive the hash.
    explicit TextMessageHash(TextMessageDao* textMessageDao);

    // The null message when the id is not stored.
    TextMessage findTextMessageByTextMessageId(qint64 textMessageId);
    // In id order; ids that are not stored are skipped. An empty set reads nothing.
    TextMessageSet selectTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds);

    void remove(qint64 textMessageId);
    void onTextMessageInsertedOrDeleted(const TextMessage& textMessage);
    void onTextMessageUpdated(const TextMessage& newTextMessage, const TextMessage& oldTextMessage);
    void clear();

    qint64 size() const { return m_hash.size(); }
    qint64 capacity() const { return m_hash.capacity(); }
    bool contains(qint64 textMessageId) const { return m_hash.contains(textMessageId); }

private:
    TextMessageDao* m_textMessageDao;
    RecencyHash<TextMessage> m_hash;
};
}
