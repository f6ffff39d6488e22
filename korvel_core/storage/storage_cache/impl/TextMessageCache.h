#pragma once

// The text message DAO the engine sees, over the SQL one: the most recently used messages, and
// per room or per user the data derived from the table (last-modified maps, summary checksums,
// authors, discussion and issue charts, unread summaries), each read once and then patched or
// dropped on every write made through here. Pages and filtered queries always go to the database.
// Unread summaries, discussion charts and summary checksums are saved in the storage cache's
// snapshot through toByteArray.
//
// Main thread only; no locks. After every write through here that reached the database, nothing
// held disagrees with it: members are told of the row as it was read back, or emptied. A write
// that did not do what was asked throws StorageException; bulk deletes empty every member first.
// Rows changed other than through here are not seen until clear.

#include <storage/TextMessageDao.h>

#include <storage_cache/impl/DiscussionChartCache.h>
#include <storage_cache/impl/EntityIdToLastModifiedCache.h>
#include <storage_cache/impl/IssueChartCache.h>
#include <storage_cache/impl/SummaryChecksumCache.h>
#include <storage_cache/impl/TextMessageHash.h>
#include <storage_cache/impl/UnreadTextMessagesSummaryCache.h>
#include <storage_cache/impl/UserIdsByRoomIdCache.h>

#include <QByteArray>
#include <QString>

class Storage;

namespace storage_cache_impl
{
class TextMessageCache : public TextMessageDao
{
public:
    // The SQL DAO and the storage cache (for memberships and rooms); neither is owned.
    TextMessageCache(TextMessageDao* textMessageDao, Storage* storage);
    ~TextMessageCache() override;

    qint64 nextTextMessageId() override;
    // Throws StorageException when the id is already stored, and when the row read back is missing
    // or differs from the message.
    void insertTextMessage(const TextMessage& textMessage) override;
    // An id that is not stored is refused with a Critical log line, writing nothing. Throws
    // StorageException when the row read back is missing or differs from the message.
    void updateTextMessage(const TextMessage& textMessage) override;
    // An id that is not stored is refused with a Critical log line, writing nothing.
    void deleteTextMessageByTextMessageId(qint64 textMessageId) override;
    void deleteTextMessagesByUserId(qint64 userId) override;
    void deleteTextMessagesByRoomId(qint64 roomId) override;
    void deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId, const EntityIdRange& range) override;
    TextMessage findTextMessageByTextMessageId(qint64 textMessageId) override;
    TextMessage lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    TextMessage lastTopLevelTextMessageInRoom(qint64 roomId) override;
    TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(const FlatSet<qint64>& roomIds,
                                                                 const TextMessageType& textMessageType) override;
    IssueChart issueChart(const IssueFilter& issueFilter) override;
    FlatSet<qint64> selectAllTextMessageIds() override;
    FlatSet<qint64> selectTextMessageIdsByUserId(qint64 userId) override;
    FlatSet<qint64> selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    // One database read per id not held.
    TextMessageSet selectTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) override;
    QByteArray textMessageSummaryChecksumByRoomId(qint64 roomId, int textMessagesPerPage) override;
    TextMessageSet selectLatestTextMessagesInRoom(qint64 roomId, qint64 greaterThanTextMessageId, int limit) override;
    TextMessageSet selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                    qint64 boundaryTextMessageId, int limit) override;
    TextMessageSet selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                qint64 boundaryTextMessageId, int limit) override;
    TextMessageSet selectTextMessageHeadsInRoom(qint64 roomId, qint64 parentTextMessageId, qint64 boundaryTextMessageId,
                                                int limit, bool isNext) override;
    qint64 textSizeOfTextMessages(const FlatSet<qint64>& textMessageIds) override;
    QList<std::pair<TextMessage, std::optional<QByteArray>>> readTextMessageHeads(const FlatSet<qint64>& textMessageIds,
                                                                             qint64 maxTextBytes) override;
    bool readTextMessageTextPieces(qint64 textMessageId, qsizetype pieceBytes,
                                   const std::function<bool(QByteArrayView)>& piece) override;
    UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(qint64 userId) override;
    void setTextMessageReadTimestampsByTextMessageIds(const FlatSet<qint64>& textMessageIds, qint64 userId,
                                                      qint64 readUtcMillis) override;
    FlatSet<qint64> setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId, qint64 userId,
                                                                 qint64 readUtcMillis) override;
    FlatSet<qint64> selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId) override;
    DiscussionChart discussionChartByRoomId(qint64 roomId) override;
    qint64 textMessageCount() override;
    EntityIdRange topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(qint64 roomId,
                                                                        const TimeRange& createdTimeRange) override;

    // For the membership cache's listener: the user's unread summary is read again on its next
    // request, since it depends on the user's rooms.
    void onMembershipChanged(qint64 userId, qint64 roomId);

    // Empties every member; the database is not touched.
    void clear();
    // The snapshot payload: an ArgList of three ByteArrays, the sections of the unread summaries,
    // the discussion charts and the summary checksums.
    QByteArray toByteArray() const;
    // False, with a Critical log line, when any section does not read; a member that took its
    // section keeps it, so the caller clears everything on false.
    bool fromByteArray(const QByteArray& bytes);
    // TextMessageCache[m_textMessageHash.size()=0, ..., m_issueChartCache.size()=0]
    QString toString() const;

private:
    // Told after the database write, in the order every member depends on: the message map first,
    // the issue charts last. A member that fails (a database read of its own) leaves every member
    // emptied, since some were told and some not.
    void tellInserted(const TextMessage& textMessage);
    void tellUpdated(const TextMessage& newTextMessage, const TextMessage& oldTextMessage);
    void tellDeleted(const TextMessage& textMessage);
    // The row as stored after a write; emptied members when the read itself fails.
    TextMessage readBack(qint64 textMessageId);

    TextMessageDao* m_textMessageDao;
    TextMessageHash m_textMessageHash;
    EntityIdToLastModifiedCache m_textMessageIdToLastModifiedCache;
    UnreadTextMessagesSummaryCache m_unreadTextMessagesSummaryCache;
    SummaryChecksumCache m_textMessageSummaryChecksumCache;
    UserIdsByRoomIdCache m_userIdsByRoomIdCache;
    DiscussionChartCache m_discussionChartCache;
    IssueChartCache m_issueChartCache;
};
}
