#pragma once

// The SQLite text message DAO over the table TEXT_MESSAGE: every post, discussion reply, issue
// and meeting of every room in one table, read by column position, and the state derived from
// it (read marks in the PROPERTIES blob, unread summaries, last-modified maps, summary
// checksums, discussion and issue charts).
//
// Main thread only, like the storage that owns it. Texts are stored as their UTF-8 bytes bound
// as a BLOB. Writes join the turn's batch transaction; a failed statement is logged at critical
// level and thrown as StorageException; a missing row is never an error. Statements with an id
// list in their text hold nothing but decimal ids.

#include <storage/TextMessageDao.h>

class QSqlQuery;

namespace storage_impl
{
class DaoImplNeeds;

class TextMessageDaoImpl : public TextMessageDao
{
public:
    // Creates the table and its author and room indexes unless they exist.
    explicit TextMessageDaoImpl(DaoImplNeeds* needs);

    qint64 nextTextMessageId() override;
    void insertTextMessage(const TextMessage& textMessage) override;
    // Replaces the whole row; lastModifiedUtcMillis is written as the message carries it.
    void updateTextMessage(const TextMessage& textMessage) override;
    void deleteTextMessageByTextMessageId(qint64 textMessageId) override;
    void deleteTextMessagesByUserId(qint64 userId) override;
    void deleteTextMessagesByRoomId(qint64 roomId) override;
    // The room's messages with an id in the range, and the replies of every message in the range
    // whatever their own ids, so no reply outlives its thread. Attachments go first (foreign key).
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
    TextMessageSet selectTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) override;
    QByteArray textMessageSummaryChecksumByRoomId(qint64 roomId, int textMessagesPerPage) override;
    // Pages: ascending by id, the boundary never included; a limit of 0 gives nothing and a
    // negative one no limit.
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
    // Writes PROPERTIES only: the last-modified time, and so the checksums, stay as they are.
    void setTextMessageReadTimestampsByTextMessageIds(const FlatSet<qint64>& textMessageIds, qint64 userId,
                                                      qint64 readUtcMillis) override;
    FlatSet<qint64> setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId, qint64 userId,
                                                                 qint64 readUtcMillis) override;
    FlatSet<qint64> selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId) override;
    DiscussionChart discussionChartByRoomId(qint64 roomId) override;
    qint64 textMessageCount() override;
    // From the smallest id of the room's top-level messages created at or after the start to the
    // largest id of those created before the end; both ends are found independently.
    EntityIdRange topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(qint64 roomId,
                                                                        const TimeRange& createdTimeRange) override;

    // The message of a "SELECT *" row; never null.
    static TextMessage textMessageFromRow(const QSqlQuery& query);

    // The table as the constructor creates it (and the version 8 conversion too).
    static constexpr const char* CreateTableStatement =
        "CREATE TABLE IF NOT EXISTS TEXT_MESSAGE (TEXT_MESSAGE_ID INTEGER PRIMARY KEY, USER_ID "
        "INTEGER NOT NULL, ROOM_ID INTEGER NOT NULL, PARENT_TEXT_MESSAGE_ID INTEGER NOT NULL, "
        "TEXT_MESSAGE_TYPE INTEGER NOT NULL, TEXT_MARKUP_TYPE INTEGER NOT NULL, TEXT_MESSAGE_TEXT "
        "TEXT, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS "
        "INTEGER NOT NULL, FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), FOREIGN KEY (ROOM_ID) "
        "REFERENCES ROOM (ROOM_ID))";

private:
    // A statement whose text holds an id list: a query of its own, forward-only, executed.
    QSqlQuery runtimeQuery(const QString& sql) const;

    DaoImplNeeds* m_needs;
};
}
