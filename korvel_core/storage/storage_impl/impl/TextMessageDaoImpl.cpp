/*
 * Reads and writes messages in the table TEXT_MESSAGE and derives unread lists, id ranges,
 * checksums and charts from it. Fixed statements come from the pool and are bound through
 * execBound, while statements holding a list of ids are built as text and run by runtimeQuery. The
 * rows then go through the helpers of ReadRows.h, which check for errors and finish the statement,
 * and textMessageFromRow rebuilds whole messages by column position. A pooled statement is shared
 * by the calls that use its text, so one use must be read to its end before the next begins.
 */
#include <storage_impl/impl/TextMessageDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>
#include <storage_impl/impl/ReadRows.h>
#include <storage_impl/impl/SqlError.h>
#include <storage_impl/impl/SqliteHandle.h>

#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/IssueChart.h>
#include <persistent_data_entities/IssueFilter.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <qtaux_core/prime/TimeRange.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace storage_impl
{
namespace
{
// Column positions of "SELECT *", which is the table's declared order.
enum Column
{
    // Counting starts at 0, so LastModifiedUtcMillisColumn is 9. It has to stay the last one,
    // because readTextMessageHeads finds its extra length column at the position after it. A
    // statement whose rows go to textMessageFromRow must give its columns in this order.
    TextMessageIdColumn,
    UserIdColumn,
    RoomIdColumn,
    ParentTextMessageIdColumn,
    TextMessageTypeColumn,
    TextMarkupTypeColumn,
    // The head statements put a NULL at this position, which keeps the columns after it in place.
    TextColumn,
    PropertiesColumn,
    CreatedUtcMillisColumn,
    LastModifiedUtcMillisColumn,
};

// A TEXT value never equals a BLOB one, so every text goes in as bytes the same way; a null
// text becomes NULL.
QByteArray textBytes(const QString& text)
{
    // An empty text that is not null gives an empty, non-null byte array, so the two cases stay
    // apart.
    return text.isNull() ? QByteArray() : text.toUtf8();
}

// The rows of a "SELECT *" statement newest first, as the ascending set.
TextMessageSet textMessageSetFromDescendingRows(QSqlQuery* query, const StatementSite& site)
{
    QList<TextMessage> messages;
    forEachRow(query, site, [&](const QSqlQuery& row) { messages.append(TextMessageDaoImpl::textMessageFromRow(row)); });
    // Rows with the ids 9, 7, 4 were appended in that order and become 4, 7, 9 here.
    std::reverse(messages.begin(), messages.end());
    return TextMessageSet(messages);
}

}

TextMessageDaoImpl::TextMessageDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    // The table comes first, because an index can only be created on a table that exists.
    m_needs->execSqlQuery(QString::fromLatin1(CreateTableStatement));
    m_needs->createIndexesIfNotExists(QStringLiteral("TEXT_MESSAGE"),
                                      {QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID")});
}

// Serves both "SELECT *" rows and head rows. In a head row the text column is NULL and comes out
// as an empty text, so the entity alone does not tell whether the stored message has one. The text
// is decoded from bytes because textBytes stores it as bytes.
TextMessage TextMessageDaoImpl::textMessageFromRow(const QSqlQuery& query)
{
    return TextMessage(query.value(TextMessageIdColumn).toLongLong(), query.value(UserIdColumn).toLongLong(),
                       query.value(RoomIdColumn).toLongLong(), query.value(ParentTextMessageIdColumn).toLongLong(),
                       TextMessageType::fromInt(query.value(TextMessageTypeColumn).toInt()),
                       TextMarkupType::fromInt(query.value(TextMarkupTypeColumn).toInt()),
                       QString::fromUtf8(query.value(TextColumn).toByteArray()),
                       TextMessageProperties::fromByteArray(query.value(PropertiesColumn).toByteArray()),
                       query.value(CreatedUtcMillisColumn).toLongLong(),
                       query.value(LastModifiedUtcMillisColumn).toLongLong());
}

// Runs a text built at run time, which the pool cannot take because it keys statements by an
// address that must stay valid. The result of exec() is not looked at here: the reader that the
// caller passes the query to checks the error before its first step, so a failure names the
// caller's site. No batch transaction is joined on this path, so it is for SELECT statements only.
QSqlQuery TextMessageDaoImpl::runtimeQuery(const QString& sql) const
{
    QSqlQuery query(*m_needs->database());
    // Has to be set before exec() to count for this result, which is then stepped through without
    // keeping earlier rows.
    query.setForwardOnly(true);
    query.exec(sql);
    return query;
}

qint64 TextMessageDaoImpl::nextTextMessageId()
{
    return m_needs->idCounter()->nextEntityId(EntityType::TextMessage);
}

// There is no OR REPLACE here as there is for rooms: changing a stored message is the job of
// updateTextMessage. The ten values are bound in the order of the column list.
void TextMessageDaoImpl::insertTextMessage(const TextMessage& textMessage)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery(
            "INSERT INTO TEXT_MESSAGE (TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, "
            "TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        textMessage.textMessageId(), textMessage.userId(), textMessage.roomId(), textMessage.parentTextMessageId(),
        int(textMessage.textMessageType().intValue()), int(textMessage.textMarkupType().intValue()),
        textBytes(textMessage.text()), textMessage.properties().toByteArray(), textMessage.createdUtcMillis(),
        textMessage.lastModifiedUtcMillis());
    KORVEL_STORAGE_CHECK(*query);
}

// Rewrites every column but the id, so the message passed in must be complete. One that came from
// selectTextMessageHeadsInRoom or readTextMessageHeads lacks its text, and writing it back would
// wipe the stored one. The id is bound last here, for the WHERE, and an id without a row changes
// nothing and raises no error.
void TextMessageDaoImpl::updateTextMessage(const TextMessage& textMessage)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery(
            "UPDATE TEXT_MESSAGE SET USER_ID = ?, ROOM_ID = ?, PARENT_TEXT_MESSAGE_ID = ?, TEXT_MESSAGE_TYPE = ?, "
            "TEXT_MARKUP_TYPE = ?, TEXT_MESSAGE_TEXT = ?, PROPERTIES = ?, CREATED_UTC_MILLIS = ?, "
            "LAST_MODIFIED_UTC_MILLIS = ? WHERE TEXT_MESSAGE_ID = ?"),
        textMessage.userId(), textMessage.roomId(), textMessage.parentTextMessageId(),
        int(textMessage.textMessageType().intValue()), int(textMessage.textMarkupType().intValue()),
        textBytes(textMessage.text()), textMessage.properties().toByteArray(), textMessage.createdUtcMillis(),
        textMessage.lastModifiedUtcMillis(), textMessage.textMessageId());
    KORVEL_STORAGE_CHECK(*query);
}

// Matches this one id and does not look for replies that name it as their parent, unlike the
// delete by range below.
void TextMessageDaoImpl::deleteTextMessageByTextMessageId(qint64 textMessageId)
{
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("DELETE FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?"), textMessageId);
    KORVEL_STORAGE_CHECK(*query);
}

void TextMessageDaoImpl::deleteTextMessagesByUserId(qint64 userId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("DELETE FROM TEXT_MESSAGE WHERE USER_ID = ?"), userId);
    KORVEL_STORAGE_CHECK(*query);
}

void TextMessageDaoImpl::deleteTextMessagesByRoomId(qint64 roomId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("DELETE FROM TEXT_MESSAGE WHERE ROOM_ID = ?"), roomId);
    KORVEL_STORAGE_CHECK(*query);
}

// Both ends of the range are inclusive, and they are bound twice, for the ids and for the parents.
// With a range of 10 to 20, message 12 goes by its own id and reply 35 to it goes by its parent,
// while a top-level message 35 stays. Parents are followed one level only: a message whose parent
// is 35 is not matched.
void TextMessageDaoImpl::deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId, const EntityIdRange& range)
{
    // One statement, so the thread and its replies go together or not at all. The parent test
    // keeps "> 0": a range starting at 0 must not reach the top-level messages through their parent 0.
    QSqlQuery* query = execBound(
        m_needs->preparedQuery(
            "DELETE FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND ((TEXT_MESSAGE_ID >= ? AND TEXT_MESSAGE_ID <= ?) OR "
            "(PARENT_TEXT_MESSAGE_ID > 0 AND PARENT_TEXT_MESSAGE_ID >= ? AND PARENT_TEXT_MESSAGE_ID <= ?))"),
        roomId, range.first(), range.last(), range.first(), range.last());
    KORVEL_STORAGE_CHECK(*query);
}

TextMessage TextMessageDaoImpl::findTextMessageByTextMessageId(qint64 textMessageId)
{
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?"), textMessageId);
    return readFirstEntity(query, KORVEL_STORAGE_HERE, &textMessageFromRow);
}

// Last means the highest id, replies included, not the latest creation time. If the user has no
// message in the room, MAX gives NULL, which equals no id, and the default message is returned.
TextMessage TextMessageDaoImpl::lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery(
            "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = (SELECT MAX(TEXT_MESSAGE_ID) FROM TEXT_MESSAGE WHERE "
            "USER_ID = ? AND ROOM_ID = ?)"),
        userId, roomId);
    return readFirstEntity(query, KORVEL_STORAGE_HERE, &textMessageFromRow);
}

// A parent below 1 marks a top-level message, the same test that discussionChartByRoomId uses, so
// replies newer than the result are passed over.
TextMessage TextMessageDaoImpl::lastTopLevelTextMessageInRoom(qint64 roomId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery(
            "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID < 1 ORDER BY TEXT_MESSAGE_ID DESC "
            "LIMIT 1"),
        roomId);
    return readFirstEntity(query, KORVEL_STORAGE_HERE, &textMessageFromRow);
}

// The ids and the type are integers, so they can stand in the SQL text without quoting. An empty
// set of rooms matches no message, as SQLite accepts an empty IN list.
TextMessageSet TextMessageDaoImpl::selectTextMessagesByRoomIdsAndTextMessageType(const FlatSet<qint64>& roomIds,
                                                                                 const TextMessageType& textMessageType)
{
    QSqlQuery query =
        runtimeQuery(QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID IN (") + roomIds.joinToString(10) +
                     QStringLiteral(") AND TEXT_MESSAGE_TYPE = ") + QString::number(textMessageType.intValue()) +
                     QStringLiteral(" ORDER BY TEXT_MESSAGE_ID ASC"));
    // The query is a local object, not a pooled one; the set is complete before it goes out of
    // scope.
    return readEntitySet<TextMessageSet>(&query, KORVEL_STORAGE_HERE, &textMessageFromRow);
}

FlatSet<qint64> TextMessageDaoImpl::selectAllTextMessageIds()
{
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE ORDER BY TEXT_MESSAGE_ID ASC"));
    return readIds(query, KORVEL_STORAGE_HERE);
}

FlatSet<qint64> TextMessageDaoImpl::selectTextMessageIdsByUserId(qint64 userId)
{
    QSqlQuery* query =
        execBound(m_needs->preparedQuery(
                      "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ? ORDER BY TEXT_MESSAGE_ID ASC"),
                  userId);
    return readIds(query, KORVEL_STORAGE_HERE);
}

FlatSet<qint64> TextMessageDaoImpl::selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery(
            "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ? AND ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID ASC"),
        userId, roomId);
    return readIds(query, KORVEL_STORAGE_HERE);
}

// An id without a row is left out without an error, so the result can be smaller than the set
// asked for, and callers must not pair the two by position.
TextMessageSet TextMessageDaoImpl::selectTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds)
{
    QSqlQuery query = runtimeQuery(QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID IN (") +
                                   textMessageIds.joinToString(10) + QStringLiteral(") ORDER BY TEXT_MESSAGE_ID ASC"));
    return readEntitySet<TextMessageSet>(&query, KORVEL_STORAGE_HERE, &textMessageFromRow);
}

// Takes replies and top-level messages alike. The descending order makes LIMIT keep the newest
// rows: with ids 1 to 10, a lower bound of 2 and a limit of 3, the rows 10, 9, 8 are read and the
// set holds 8, 9, 10. Messages 3 to 7 are left out, so a gap can remain above the bound. SQLite
// takes a negative limit as no limit.
TextMessageSet TextMessageDaoImpl::selectLatestTextMessagesInRoom(qint64 roomId, qint64 greaterThanTextMessageId,
                                                                  int limit)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND "
                                                        "TEXT_MESSAGE_ID > ? ORDER BY TEXT_MESSAGE_ID DESC LIMIT ?"),
                                 roomId, greaterThanTextMessageId, limit);
    return textMessageSetFromDescendingRows(query, KORVEL_STORAGE_HERE);
}

// Pages backwards among messages of the same parent, where parent 0 stands for the top level. The
// boundary is exclusive, so a caller can pass the lowest id it already holds. With ids 1 to 10,
// boundary 8 and limit 3, the rows 7, 6, 5 are read and returned as 5, 6, 7.
TextMessageSet TextMessageDaoImpl::selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                                    qint64 boundaryTextMessageId, int limit)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID < ? AND "
                                                        "ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = ? ORDER BY "
                                                        "TEXT_MESSAGE_ID DESC LIMIT ?"),
                                 boundaryTextMessageId, roomId, parentTextMessageId, limit);
    return textMessageSetFromDescendingRows(query, KORVEL_STORAGE_HERE);
}

// Ascending order already puts the rows nearest to the boundary first, so LIMIT keeps the right
// ones and nothing needs reversing: with ids 1 to 10, boundary 3 and limit 2, the result is 4 and
// 5.
TextMessageSet TextMessageDaoImpl::selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                                qint64 boundaryTextMessageId, int limit)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID > ? AND "
                                                        "ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = ? ORDER BY "
                                                        "TEXT_MESSAGE_ID ASC LIMIT ?"),
                                 boundaryTextMessageId, roomId, parentTextMessageId, limit);
    return readEntitySet<TextMessageSet>(query, KORVEL_STORAGE_HERE, &textMessageFromRow);
}

// The columns of "SELECT *", the text's a NULL.
#define KORVEL_TEXT_MESSAGE_HEAD_COLUMNS                                                                              \
    "SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, TEXT_MARKUP_TYPE, NULL, "   \
    "PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS"
// Up to the condition on the id.
#define KORVEL_TEXT_MESSAGE_HEADS KORVEL_TEXT_MESSAGE_HEAD_COLUMNS " FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID "

// Gives the same pages as selectNextTextMessagesInRoom and selectPreviousTextMessagesInRoom, but
// without the texts. The NULL in place of the text keeps the ten positions, so textMessageFromRow
// works on these rows unchanged.
TextMessageSet TextMessageDaoImpl::selectTextMessageHeadsInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                                qint64 boundaryTextMessageId, int limit, bool isNext)
{
    // The macros and the ending are joined into one literal at compile time, which gives the
    // lasting address that the pool uses as its key; a text put together at run time would not.
    static const char* const next = KORVEL_TEXT_MESSAGE_HEADS
        "> ? AND ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = ? ORDER BY TEXT_MESSAGE_ID ASC LIMIT ?";
    static const char* const previous = KORVEL_TEXT_MESSAGE_HEADS
        "< ? AND ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = ? ORDER BY TEXT_MESSAGE_ID DESC LIMIT ?";
    QSqlQuery* query = execBound(m_needs->preparedQuery(isNext ? next : previous), boundaryTextMessageId, roomId,
                                 parentTextMessageId, limit);
    // The previous page arrives newest first and has to be turned round, the next page does not.
    return isNext ? readEntitySet<TextMessageSet>(query, KORVEL_STORAGE_HERE, &textMessageFromRow)
                  : textMessageSetFromDescendingRows(query, KORVEL_STORAGE_HERE);
}

// Sums the stored sizes in bytes; ids without a row and NULL texts add nothing. LENGTH counts
// bytes for a BLOB but characters for a TEXT value, so the result depends on texts being written
// through textBytes.
qint64 TextMessageDaoImpl::textSizeOfTextMessages(const FlatSet<qint64>& textMessageIds)
{
    if (textMessageIds.isEmpty())
        return 0;
    // The length of a BLOB is read from its row's header, without its content.
    QSqlQuery query = runtimeQuery(QStringLiteral("SELECT TOTAL(LENGTH(TEXT_MESSAGE_TEXT)) FROM TEXT_MESSAGE WHERE "
                                                  "TEXT_MESSAGE_ID IN (") +
                                   textMessageIds.joinToString(10) + QStringLiteral(")"));
    std::optional<qint64> size;
    // TOTAL gives a floating-point number, and 0.0 instead of NULL when no row matches, so the
    // value is read as a double. Whole numbers stay exact in it up to 2 to the power of 53.
    readFirstRow(&query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) { size = qint64(row.value(0).toDouble()); });
    return size.value_or(0);
}

// Returns the messages found, in ascending order of id, each with its text bytes or with nullopt
// when the text did not fit. The texts share one budget: with maxTextBytes 100 and texts of 60, 50
// and 30 bytes, the first fits, the second does not because 40 are left, and the third does, for
// 90 in all. A text that is too long is therefore skipped and does not end the search. The
// entity's own text stays empty either way.
QList<std::pair<TextMessage, std::optional<QByteArray>>>
TextMessageDaoImpl::readTextMessageHeads(const FlatSet<qint64>& textMessageIds, qint64 maxTextBytes)
{
    QList<std::pair<TextMessage, std::optional<QByteArray>>> messages;
    if (textMessageIds.isEmpty())
        return messages;
    // The length of a BLOB is read from its row's header, without its content, which only the
    // second statement reads, for the texts that fit.
    QSqlQuery heads = runtimeQuery(QStringLiteral(KORVEL_TEXT_MESSAGE_HEAD_COLUMNS ", LENGTH(TEXT_MESSAGE_TEXT) FROM "
                                                  "TEXT_MESSAGE WHERE TEXT_MESSAGE_ID IN (") +
                                   textMessageIds.joinToString(10) + QStringLiteral(") ORDER BY TEXT_MESSAGE_ID ASC"));
    QList<qint64> fitting;
    // The part of the budget used so far; inside this method the name hides the helper function
    // textBytes.
    qint64 textBytes = 0;
    forEachRow(&heads, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
        messages.append({textMessageFromRow(row), std::nullopt});
        // This is position 10, the length added after the ten head columns. A NULL text has a NULL
        // length, which reads as 0, so it fits any budget that is not negative and ends up with an
        // empty byte array, not nullopt.
        const qint64 length = row.value(LastModifiedUtcMillisColumn + 1).toLongLong();
        // Compared with what is left of the budget, so the sum is only formed once it is known to
        // stay within maxTextBytes.
        if (length <= maxTextBytes - textBytes) {
            fitting.append(messages.constLast().first.textMessageId());
            textBytes += length;
        }
    });
    if (fitting.isEmpty())
        return messages;
    QSqlQuery texts = runtimeQuery(QStringLiteral("SELECT TEXT_MESSAGE_ID, TEXT_MESSAGE_TEXT FROM TEXT_MESSAGE WHERE "
                                                  "TEXT_MESSAGE_ID IN (") +
                                   FlatSet<qint64>(fitting).joinToString(10) + QStringLiteral(") ORDER BY TEXT_MESSAGE_ID ASC"));
    // Both results ascend by id, so one index that only moves forward pairs them. With messages 3,
    // 5, 8 and texts for 3 and 8, it stays at 0 for the first text and moves to 2 for the second.
    // If either statement lost its ORDER BY, a text could belong to a message already passed.
    qsizetype at = 0;
    forEachRow(&texts, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
        const qint64 id = row.value(0).toLongLong();
        while (at < messages.size() && messages.at(at).first.textMessageId() != id)
            ++at;
        // The index is past the end when the text's id was not found from there on; that text is
        // then dropped.
        if (at < messages.size())
            messages[at].second = row.value(1).toByteArray();
    });
    return messages;
}

// Hands the stored bytes of one text to piece in order, so that a long text is not held in memory
// whole. The result is false only when the message has no row: a NULL text, an empty one and a
// reading that piece stops by returning false all give true. The view is valid only during the
// call, since the next read overwrites the buffer. Pieces are cut by byte count, so a UTF-8
// character can be split between two of them.
bool TextMessageDaoImpl::readTextMessageTextPieces(qint64 textMessageId, qsizetype pieceBytes,
                                                   const std::function<bool(QByteArrayView)>& piece)
{
    sqlite3* database = sqliteHandleOf(*m_needs->database());
    if (!database)
        KORVEL_STORAGE_THROW(QStringLiteral("The database is not SQLite"));
    // The blob interface reads the value's pages straight into the buffer given; a query's result
    // would be copied whole, by SQLite and again by Qt.
    sqlite3_blob* opened = nullptr;
    // The id is passed as the rowid, which is how SQLite finds the row here, and the 0 after it
    // opens the value for reading only.
    const int code = sqlite3_blob_open(database, "main", "TEXT_MESSAGE", "TEXT_MESSAGE_TEXT", textMessageId, 0, &opened);
    // Closes the handle on every way out, also when piece throws. After a failed open the pointer
    // is null and the deleter is not called.
    const std::unique_ptr<sqlite3_blob, int (*)(sqlite3_blob*)> blob(opened, &sqlite3_blob_close);
    if (code != SQLITE_OK) {
        // No such row, or a NULL, which the interface refuses to open.
        const QString error = sqliteErrorText(database, code);
        // Unset means no row, true a NULL text, and false a text that could not be opened. The
        // first returns false, the second true, and the third throws. The error text was saved
        // before this query because running it can replace the connection's last message.
        std::optional<bool> isNull;
        readFirstRow(execBound(m_needs->preparedQuery("SELECT TEXT_MESSAGE_TEXT IS NULL FROM TEXT_MESSAGE WHERE "
                                                      "TEXT_MESSAGE_ID = ?"),
                               textMessageId),
                     KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) { isNull = row.value(0).toBool(); });
        if (isNull.value_or(true))
            return isNull.has_value();
        KORVEL_STORAGE_THROW(error);
    }
    const int size = sqlite3_blob_bytes(blob.get());
    // The size is pieceBytes held between 1 and the size of the text: 65536 for a text of 1000
    // bytes allocates 1000, and 0 or less reads one byte at a time, where an empty buffer would
    // never move the loop on. The inner qMax keeps the upper bound valid for an empty text.
    QByteArray buffer(qBound<qsizetype>(1, pieceBytes, qMax<qsizetype>(size, 1)), Qt::Uninitialized);
    for (int offset = 0; offset < size;) {
        // The last piece may be shorter: 2500 bytes with a buffer of 1000 are read as 1000, 1000
        // and 500.
        const int length = int(qMin<qint64>(buffer.size(), size - offset));
        // SQLite expires an open blob handle when its row is changed, and the next read then
        // fails, so piece must not write to this message.
        const int read = sqlite3_blob_read(blob.get(), buffer.data(), length, offset);
        if (read != SQLITE_OK)
            KORVEL_STORAGE_THROW(sqliteErrorText(database, read));
        offset += length;
        if (!piece(QByteArrayView(buffer.constData(), length)))
            break;
    }
    return true;
}

FlatSet<qint64> TextMessageDaoImpl::selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT DISTINCT USER_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY USER_ID ASC"),
        roomId);
    return readIds(query, KORVEL_STORAGE_HERE);
}

// COUNT without grouping gives one row even for an empty table, so the 0 comes from SQLite itself
// in that case.
qint64 TextMessageDaoImpl::textMessageCount()
{
    return readFirstInteger(execBound(m_needs->preparedQuery("SELECT COUNT (*) FROM TEXT_MESSAGE")), KORVEL_STORAGE_HERE)
        .value_or(0);
}

// Turns a time range into an id range with two lookups: the lowest id created at or after the
// start and the highest created before the end. This treats ids as rising with creation time. For
// messages 5, 6 and 7 created at 100, 200 and 300, a range from 150 to 300 gives 6 to 6, because
// the end is exclusive.
EntityIdRange
TextMessageDaoImpl::topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(qint64 roomId,
                                                                          const TimeRange& createdTimeRange)
{
    // The text goes on to the pool, so only string literals may be passed. readFirstInteger
    // finishes the statement after one row, so the ORDER BY decides the answer and no LIMIT is
    // needed.
    const auto topLevelId = [&](const char* sql, qint64 createdUtcMillis) {
        return readFirstInteger(execBound(m_needs->preparedQuery(sql), roomId, createdUtcMillis), KORVEL_STORAGE_HERE);
    };
    const std::optional<qint64> first =
        topLevelId("SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = 0 AND "
                   "CREATED_UTC_MILLIS >= ? ORDER BY TEXT_MESSAGE_ID ASC",
                   createdTimeRange.fromUtcMillis());
    if (!first)
        return EntityIdRange();
    const std::optional<qint64> last =
        topLevelId("SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = 0 AND "
                   "CREATED_UTC_MILLIS < ? ORDER BY TEXT_MESSAGE_ID DESC",
                   createdTimeRange.toUtcMillis());
    if (!last)
        return EntityIdRange();
    return EntityIdRange(*first, *last);
}

// Read state, summaries and charts.

void TextMessageDaoImpl::setTextMessageReadTimestampsByTextMessageIds(const FlatSet<qint64>& textMessageIds,
                                                                      qint64 userId, qint64 readUtcMillis)
{
    // The timestamps live inside the PROPERTIES blob, so each message needs its blob read, changed
    // and written back whole. For an id without a row the lambda does not run, and the update then
    // matches nothing.
    for (const qint64 textMessageId : textMessageIds) {
        TextMessageProperties properties;
        QSqlQuery* select = execBound(
            m_needs->preparedQuery("SELECT PROPERTIES FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?"), textMessageId);
        readFirstRow(select, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
            properties = TextMessageProperties::fromByteArray(row.value(0).toByteArray());
            properties.textMessageReadTimestamps().insert(userId, readUtcMillis);
        });

        QSqlQuery* update =
            execBound(m_needs->preparedQuery("UPDATE TEXT_MESSAGE SET PROPERTIES = ? WHERE TEXT_MESSAGE_ID = ?"),
                      properties.toByteArray(), textMessageId);
        KORVEL_STORAGE_CHECK(*update);
        update->finish();
    }
}

// Returns the ids that were unread before the call, which are the ones stamped. Unread means that
// the message holds no read timestamp of this user; its author is not looked at, so the user's own
// messages count as well when they carry none.
FlatSet<qint64> TextMessageDaoImpl::setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId, qint64 userId,
                                                                                 qint64 readUtcMillis)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery(
            "SELECT TEXT_MESSAGE_ID, PROPERTIES FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID ASC"),
        roomId);
    // Read to the end, and finished, before stamping, which reuses pooled statements on the same table.
    FlatSet<qint64> unreadIds;
    forEachRow(query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
        if (!TextMessageProperties::textMessageReadTimestampsFromByteArray(row.value(1).toByteArray()).contains(userId))
            unreadIds.insert(row.value(0).toLongLong());
    });
    // Messages the user has already read are not in the set, so their earlier timestamps stay as
    // they are.
    setTextMessageReadTimestampsByTextMessageIds(unreadIds, userId, readUtcMillis);
    return unreadIds;
}

// Covers the rooms linked to the user in USER_TO_ROOM_RELATION. This class does not create that
// table, and the statement cannot be prepared before it exists.
UnreadTextMessagesSummary TextMessageDaoImpl::unreadTextMessagesSummaryByUserId(qint64 userId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery(
            "SELECT TEXT_MESSAGE_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE ROOM_ID IN (SELECT ROOM_ID FROM "
            "USER_TO_ROOM_RELATION WHERE USER_ID = ?) ORDER BY TEXT_MESSAGE_ID ASC"),
        userId);
    UnreadTextMessagesSummary::Map unreadIdsByRoomId;
    forEachRow(query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
        // A room gets its entry with its first unread message, so a room that is fully read does
        // not appear in the map.
        if (!TextMessageProperties::textMessageReadTimestampsFromByteArray(row.value(2).toByteArray()).contains(userId))
            unreadIdsByRoomId[row.value(1).toLongLong()].insert(row.value(0).toLongLong());
    });
    return UnreadTextMessagesSummary(userId, unreadIdsByRoomId);
}

EntityIdToLastModifiedMap TextMessageDaoImpl::textMessageIdToLastModifiedMap(qint64 roomId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT TEXT_MESSAGE_ID, LAST_MODIFIED_UTC_MILLIS FROM "
                                                        "TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID DESC"),
                                 roomId);
    // Rows come newest first, so each goes in at the front without a search.
    EntityIdToLastModifiedMap map;
    forEachRow(query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
        map.insert(map.cbegin(), row.value(0).toLongLong(), row.value(1).toLongLong());
    });
    return map;
}

EntityIdToLastModifiedMap TextMessageDaoImpl::textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT TEXT_MESSAGE_ID, LAST_MODIFIED_UTC_MILLIS FROM "
                                                        "TEXT_MESSAGE WHERE ROOM_ID = ? AND ? <= TEXT_MESSAGE_ID AND "
                                                        "TEXT_MESSAGE_ID <= ? ORDER BY TEXT_MESSAGE_ID ASC"),
                                 roomId, range.first(), range.last());
    EntityIdToLastModifiedMap map;
    forEachRow(query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
        // Rows ascend here, so each goes in at the end. The position given and the ORDER BY belong
        // together, here and in the overload above, and must be changed together.
        map.insert(map.cend(), row.value(0).toLongLong(), row.value(1).toLongLong());
    });
    return map;
}

// Works from ids and modification times alone, so an edited text shows only through its
// LAST_MODIFIED_UTC_MILLIS. Compare only checksums made with the same textMessagesPerPage, since
// the map is cut into pages of that size first.
QByteArray TextMessageDaoImpl::textMessageSummaryChecksumByRoomId(qint64 roomId, int textMessagesPerPage)
{
    return textMessageIdToLastModifiedMap(roomId).toEntityPageList(textMessagesPerPage).checksum();
}

// Sorts the room's messages in one pass. Rows 1 and 3 with parent 0 and rows 2 and 4 with parent 1
// give the top-level ids 1 and 3 and one discussion, 1, holding 2 and 4. A top-level message
// without replies has no entry in discussions, and a reply is filed under its parent's id even if
// that parent has no row.
DiscussionChart TextMessageDaoImpl::discussionChartByRoomId(qint64 roomId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT TEXT_MESSAGE_ID, PARENT_TEXT_MESSAGE_ID, "
                                                        "CREATED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER "
                                                        "BY TEXT_MESSAGE_ID ASC"),
                                 roomId);
    FlatSet<qint64> topLevelIds;
    QMap<qint64, FlatSet<qint64>> discussions;
    QMap<qint64, qint64> createdUtcMillis;
    forEachRow(query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
        const qint64 id = row.value(0).toLongLong();
        const qint64 parentId = row.value(1).toLongLong();
        if (parentId < 1)
            topLevelIds.insert(id);
        else
            discussions[parentId].insert(id);
        // Kept for replies and top-level messages alike; the end is the right hint because the
        // rows ascend by id.
        createdUtcMillis.insert(createdUtcMillis.cend(), id, row.value(2).toLongLong());
    });
    return DiscussionChart(roomId, topLevelIds, discussions, createdUtcMillis);
}

// SQL narrows the rows by type and room, and issueFilter.matches decides the rest, as it needs the
// properties decoded from their blob. An empty set of rooms leaves the room condition out and so
// means every room, whereas in selectTextMessagesByRoomIdsAndTextMessageType it matches nothing.
IssueChart TextMessageDaoImpl::issueChart(const IssueFilter& issueFilter)
{
    QString sql = QStringLiteral("SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE "
                                 "TEXT_MESSAGE_TYPE = ") +
                  QString::number(TextMessageType(TextMessageType::Issue).intValue());
    if (!issueFilter.roomIds().isEmpty())
        sql += QStringLiteral(" AND ROOM_ID IN (") + issueFilter.roomIds().joinToString(10) + QStringLiteral(") ");
    sql += QStringLiteral(" ORDER BY TEXT_MESSAGE_ID ASC");
    QSqlQuery query = runtimeQuery(sql);
    IssueChart::TextMessageIdsByIssueStatus idsByStatus;
    FlatSet<qint64> roomIds;
    FlatSet<qint64> userIds;
    FlatSet<qint64> assignees;
    forEachRow(&query, KORVEL_STORAGE_HERE, [&](const QSqlQuery& row) {
        const qint64 userId = row.value(1).toLongLong();
        const qint64 roomId = row.value(2).toLongLong();
        const TextMessageProperties properties = TextMessageProperties::fromByteArray(row.value(3).toByteArray());
        // Leaves the lambda only; forEachRow goes on with the next row.
        if (!issueFilter.matches(userId, roomId, properties))
            return;
        // From here on the issue has passed the filter, so the rooms, authors and assignees
        // collected are those of the issues in the chart.
        idsByStatus[properties.issueStatus()].insert(row.value(0).toLongLong());
        roomIds.insert(roomId);
        userIds.insert(userId);
        for (const qint64 assignee : properties.issueAssignees())
            assignees.insert(assignee);
    });
    return IssueChart(idsByStatus, roomIds, userIds, assignees);
}
}
