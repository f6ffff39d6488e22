#pragma once

// A text message DAO without a database, for the cache building blocks that only find messages,
// read a room's last-modified map and a room's authors: it keeps messages in a map, counts those
// reads, and throws StorageException on the next read when told to. Every other operation is
// unused by these blocks and does nothing. Test thread only.

#include <storage/TextMessageDao.h>

#include <persistent_data_entities/TextMessage.h>

#include <QMap>

class InMemoryTextMessageDao : public TextMessageDao
{
public:
    // Stores the message as the database would, counting nothing.
    void put(const TextMessage& textMessage) { m_messages.insert(textMessage.textMessageId(), textMessage); }
    void drop(qint64 textMessageId) { m_messages.remove(textMessageId); }
    static TextMessage message(qint64 id, qint64 userId, qint64 roomId, qint64 lastModifiedUtcMillis = 1000);

    int findCount = 0;
    int roomMapCount = 0;
    int authorsCount = 0;
    bool failNextRead = false;

    qint64 nextTextMessageId() override { return 0; }
    void insertTextMessage(const TextMessage&) override {}
    void updateTextMessage(const TextMessage&) override {}
    void deleteTextMessageByTextMessageId(qint64) override {}
    void deleteTextMessagesByUserId(qint64) override {}
    void deleteTextMessagesByRoomId(qint64) override {}
    void deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64, const EntityIdRange&) override {}
    TextMessage findTextMessageByTextMessageId(qint64 textMessageId) override;
    TextMessage lastTextMessageByUserIdAndRoomId(qint64, qint64) override;
    TextMessage lastTopLevelTextMessageInRoom(qint64) override;
    TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(const FlatSet<qint64>&, const TextMessageType&) override;
    IssueChart issueChart(const IssueFilter&) override;
    FlatSet<qint64> selectAllTextMessageIds() override { return {}; }
    FlatSet<qint64> selectTextMessageIdsByUserId(qint64) override { return {}; }
    FlatSet<qint64> selectTextMessageIdsByUserIdAndRoomId(qint64, qint64) override { return {}; }
    TextMessageSet selectTextMessagesByTextMessageIds(const FlatSet<qint64>&) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) override;
    QByteArray textMessageSummaryChecksumByRoomId(qint64, int) override { return {}; }
    TextMessageSet selectLatestTextMessagesInRoom(qint64, qint64, int) override;
    TextMessageSet selectPreviousTextMessagesInRoom(qint64, qint64, qint64, int) override;
    TextMessageSet selectNextTextMessagesInRoom(qint64, qint64, qint64, int) override;
    UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(qint64) override;
    void setTextMessageReadTimestampsByTextMessageIds(const FlatSet<qint64>&, qint64, qint64) override {}
    FlatSet<qint64> setReadTimestampsForUnreadTextMessagesInRoom(qint64, qint64, qint64) override { return {}; }
    FlatSet<qint64> selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId) override;
    DiscussionChart discussionChartByRoomId(qint64) override;
    qint64 textMessageCount() override { return m_messages.size(); }
    EntityIdRange topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(qint64, const TimeRange&) override;

private:
    void countRead(int* counter);

    QMap<qint64, TextMessage> m_messages;
};
