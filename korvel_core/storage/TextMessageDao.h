#pragma once

// Text messages: the rows of every room's history, with their read state and the derived
// per-room views (last-modified maps, summary checksums, discussion and issue charts, unread
// summaries). Implemented by the SQL storage and again by its cache; main thread only. Database
// failures throw StorageException; absence is never an error.

#include <persistent_data_entities/FlatSet.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>

class DiscussionChart;
class EntityIdRange;
class EntityIdToLastModifiedMap;
class IssueChart;
class IssueFilter;
class TextMessage;
class TextMessageSet;
class TextMessageType;
class TimeRange;
class UnreadTextMessagesSummary;

class TextMessageDao
{
public:
    virtual ~TextMessageDao() = default;

    virtual qint64 nextTextMessageId() = 0;
    virtual void insertTextMessage(const TextMessage& textMessage) = 0;
    virtual void updateTextMessage(const TextMessage& textMessage) = 0;
    virtual void deleteTextMessageByTextMessageId(qint64 textMessageId) = 0;
    virtual void deleteTextMessagesByUserId(qint64 userId) = 0;
    virtual void deleteTextMessagesByRoomId(qint64 roomId) = 0;
    virtual void deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId, const EntityIdRange& range) = 0;
    virtual TextMessage findTextMessageByTextMessageId(qint64 textMessageId) = 0;
    virtual TextMessage lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    virtual TextMessage lastTopLevelTextMessageInRoom(qint64 roomId) = 0;
    virtual TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(const FlatSet<qint64>& roomIds,
                                                                         const TextMessageType& textMessageType) = 0;
    virtual IssueChart issueChart(const IssueFilter& issueFilter) = 0;
    virtual FlatSet<qint64> selectAllTextMessageIds() = 0;
    virtual FlatSet<qint64> selectTextMessageIdsByUserId(qint64 userId) = 0;
    virtual FlatSet<qint64> selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    virtual TextMessageSet selectTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds) = 0;
    virtual EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId) = 0;
    virtual EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) = 0;
    // SHA-1 over the pages of the room's id-to-last-modified map cut into pages of that size.
    virtual QByteArray textMessageSummaryChecksumByRoomId(qint64 roomId, int textMessagesPerPage) = 0;
    virtual TextMessageSet selectLatestTextMessagesInRoom(qint64 roomId, qint64 greaterThanTextMessageId,
                                                          int limit) = 0;
    virtual TextMessageSet selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                            qint64 boundaryTextMessageId, int limit) = 0;
    virtual TextMessageSet selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                        qint64 boundaryTextMessageId, int limit) = 0;
    // selectNextTextMessagesInRoom (`isNext`) or selectPreviousTextMessagesInRoom with every text
    // left null and unread: for an answer that reads the texts a few at a time as it writes them.
    virtual TextMessageSet selectTextMessageHeadsInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                        qint64 boundaryTextMessageId, int limit, bool isNext) = 0;
    // The sum of the messages' text sizes in UTF-8 bytes, the texts unread; ids of no message add 0.
    virtual qint64 textSizeOfTextMessages(const FlatSet<qint64>& textMessageIds) = 0;
    // The stored messages of the ids in id order, each text left null; beside them the stored
    // UTF-8 bytes of the texts that fit in `maxTextBytes` together, taken in id order, and nullopt
    // for each other text, to be read in pieces.
    virtual QList<std::pair<TextMessage, std::optional<QByteArray>>> readTextMessageHeads(
        const FlatSet<qint64>& textMessageIds, qint64 maxTextBytes) = 0;
    // Hands the message's stored text, as UTF-8 bytes, to `piece` in order, at most `pieceBytes`
    // at a time, straight from the database file (a cache keeps none of it, and no copy of the whole
    // text is made); `piece` answers false to stop. False when there is no such message; a null
    // text hands nothing.
    virtual bool readTextMessageTextPieces(qint64 textMessageId, qsizetype pieceBytes,
                                           const std::function<bool(QByteArrayView)>& piece) = 0;
    virtual UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(qint64 userId) = 0;
    virtual void setTextMessageReadTimestampsByTextMessageIds(const FlatSet<qint64>& textMessageIds, qint64 userId,
                                                              qint64 readUtcMillis) = 0;
    // The ids stamped.
    virtual FlatSet<qint64> setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId, qint64 userId,
                                                                         qint64 readUtcMillis) = 0;
    virtual FlatSet<qint64> selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId) = 0;
    virtual DiscussionChart discussionChartByRoomId(qint64 roomId) = 0;
    virtual qint64 textMessageCount() = 0;
    // The null range when no top-level message of the room was created in the time range.
    virtual EntityIdRange topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(qint64 roomId,
                                                                                const TimeRange& createdTimeRange) = 0;
};
