#include <storage_impl/impl/TextMessageDaoImpl.h>

#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>
#include <storage_impl/impl/SqlError.h>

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

#include <algorithm>

namespace storage_impl
{
namespace
{
// Column positions of "SELECT *", which is the table's declared order.
enum Column
{
    TextMessageIdColumn,
    UserIdColumn,
    RoomIdColumn,
    ParentTextMessageIdColumn,
    TextMessageTypeColumn,
    TextMarkupTypeColumn,
    TextColumn,
    PropertiesColumn,
    CreatedUtcMillisColumn,
    LastModifiedUtcMillisColumn,
};

// A TEXT value never equals a BLOB one, so every text goes in as bytes the same way; a null
// text becomes NULL.
QByteArray textBytes(const QString& text)
{
    return text.isNull() ? QByteArray() : text.toUtf8();
}

// The rows of a "SELECT *" statement newest first, as the ascending set.
TextMessageSet textMessageSetFromDescendingRows(QSqlQuery& query)
{
    QList<TextMessage> messages;
    while (query.next())
        messages.append(TextMessageDaoImpl::textMessageFromRow(query));
    std::reverse(messages.begin(), messages.end());
    return TextMessageSet(messages);
}

FlatSet<qint64> idsFromRows(QSqlQuery& query)
{
    FlatSet<qint64> ids;
    while (query.next())
        ids.insert(query.value(0).toLongLong());
    return ids;
}
}

TextMessageDaoImpl::TextMessageDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS TEXT_MESSAGE (TEXT_MESSAGE_ID INTEGER PRIMARY KEY, USER_ID INTEGER NOT NULL, "
        "ROOM_ID INTEGER NOT NULL, PARENT_TEXT_MESSAGE_ID INTEGER NOT NULL, TEXT_MESSAGE_TYPE INTEGER NOT NULL, "
        "TEXT_MARKUP_TYPE INTEGER NOT NULL, TEXT_MESSAGE_TEXT TEXT, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT "
        "NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), FOREIGN "
        "KEY (ROOM_ID) REFERENCES ROOM (ROOM_ID))"));
    m_needs->createIndexesIfNotExists(QStringLiteral("TEXT_MESSAGE"),
                                      {QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID")});
}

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

QSqlQuery TextMessageDaoImpl::runtimeQuery(const QString& sql) const
{
    QSqlQuery query(*m_needs->database());
    query.setForwardOnly(true);
    query.exec(sql);
    return query;
}

qint64 TextMessageDaoImpl::nextTextMessageId()
{
    return m_needs->idCounter()->nextEntityId(EntityType::TextMessage);
}

void TextMessageDaoImpl::insertTextMessage(const TextMessage& textMessage)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "INSERT INTO TEXT_MESSAGE (TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, "
        "TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?)");
    query->bindValue(0, textMessage.textMessageId());
    query->bindValue(1, textMessage.userId());
    query->bindValue(2, textMessage.roomId());
    query->bindValue(3, textMessage.parentTextMessageId());
    query->bindValue(4, int(textMessage.textMessageType().intValue()));
    query->bindValue(5, int(textMessage.textMarkupType().intValue()));
    query->bindValue(6, textBytes(textMessage.text()));
    query->bindValue(7, textMessage.properties().toByteArray());
    query->bindValue(8, textMessage.createdUtcMillis());
    query->bindValue(9, textMessage.lastModifiedUtcMillis());
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

void TextMessageDaoImpl::updateTextMessage(const TextMessage& textMessage)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "UPDATE TEXT_MESSAGE SET USER_ID = ?, ROOM_ID = ?, PARENT_TEXT_MESSAGE_ID = ?, TEXT_MESSAGE_TYPE = ?, "
        "TEXT_MARKUP_TYPE = ?, TEXT_MESSAGE_TEXT = ?, PROPERTIES = ?, CREATED_UTC_MILLIS = ?, LAST_MODIFIED_UTC_MILLIS "
        "= ? WHERE TEXT_MESSAGE_ID = ?");
    query->bindValue(0, textMessage.userId());
    query->bindValue(1, textMessage.roomId());
    query->bindValue(2, textMessage.parentTextMessageId());
    query->bindValue(3, int(textMessage.textMessageType().intValue()));
    query->bindValue(4, int(textMessage.textMarkupType().intValue()));
    query->bindValue(5, textBytes(textMessage.text()));
    query->bindValue(6, textMessage.properties().toByteArray());
    query->bindValue(7, textMessage.createdUtcMillis());
    query->bindValue(8, textMessage.lastModifiedUtcMillis());
    query->bindValue(9, textMessage.textMessageId());
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

void TextMessageDaoImpl::deleteTextMessageByTextMessageId(qint64 textMessageId)
{
    QSqlQuery* query = m_needs->preparedQuery("DELETE FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?");
    query->bindValue(0, textMessageId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

void TextMessageDaoImpl::deleteTextMessagesByUserId(qint64 userId)
{
    QSqlQuery* query = m_needs->preparedQuery("DELETE FROM TEXT_MESSAGE WHERE USER_ID = ?");
    query->bindValue(0, userId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

void TextMessageDaoImpl::deleteTextMessagesByRoomId(qint64 roomId)
{
    QSqlQuery* query = m_needs->preparedQuery("DELETE FROM TEXT_MESSAGE WHERE ROOM_ID = ?");
    query->bindValue(0, roomId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

void TextMessageDaoImpl::deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId, const EntityIdRange& range)
{
    // One statement, so the thread and its replies go together or not at all. The parent test
    // keeps "> 0": a range starting at 0 must not reach the top-level messages through their parent 0.
    QSqlQuery* query = m_needs->preparedQuery(
        "DELETE FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND ((TEXT_MESSAGE_ID >= ? AND TEXT_MESSAGE_ID <= ?) OR "
        "(PARENT_TEXT_MESSAGE_ID > 0 AND PARENT_TEXT_MESSAGE_ID >= ? AND PARENT_TEXT_MESSAGE_ID <= ?))");
    query->bindValue(0, roomId);
    query->bindValue(1, range.first());
    query->bindValue(2, range.last());
    query->bindValue(3, range.first());
    query->bindValue(4, range.last());
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

TextMessage TextMessageDaoImpl::findTextMessageByTextMessageId(qint64 textMessageId)
{
    QSqlQuery* query = m_needs->preparedQuery("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?");
    query->bindValue(0, textMessageId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    TextMessage textMessage;
    if (query->next())
        textMessage = textMessageFromRow(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return textMessage;
}

TextMessage TextMessageDaoImpl::lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = (SELECT MAX(TEXT_MESSAGE_ID) FROM TEXT_MESSAGE WHERE "
        "USER_ID = ? AND ROOM_ID = ?)");
    query->bindValue(0, userId);
    query->bindValue(1, roomId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    TextMessage textMessage;
    if (query->next())
        textMessage = textMessageFromRow(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return textMessage;
}

TextMessage TextMessageDaoImpl::lastTopLevelTextMessageInRoom(qint64 roomId)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID < 1 ORDER BY TEXT_MESSAGE_ID DESC "
        "LIMIT 1");
    query->bindValue(0, roomId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    TextMessage textMessage;
    if (query->next())
        textMessage = textMessageFromRow(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return textMessage;
}

TextMessageSet TextMessageDaoImpl::selectTextMessagesByRoomIdsAndTextMessageType(
    const FlatSet<qint64>& roomIds, const TextMessageType& textMessageType)
{
    QSqlQuery query = runtimeQuery(QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID IN (") +
                                   roomIds.joinToString(10) + QStringLiteral(") AND TEXT_MESSAGE_TYPE = ") +
                                   QString::number(textMessageType.intValue()) +
                                   QStringLiteral(" ORDER BY TEXT_MESSAGE_ID ASC"));
    KORVEL_STORAGE_CHECK(query);
    TextMessageSet textMessages;
    while (query.next())
        textMessages.insertOrReplace(textMessageFromRow(query));
    KORVEL_STORAGE_CHECK(query);
    return textMessages;
}

FlatSet<qint64> TextMessageDaoImpl::selectAllTextMessageIds()
{
    QSqlQuery* query = m_needs->preparedQuery("SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE ORDER BY TEXT_MESSAGE_ID ASC");
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    const FlatSet<qint64> ids = idsFromRows(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return ids;
}

FlatSet<qint64> TextMessageDaoImpl::selectTextMessageIdsByUserId(qint64 userId)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ? ORDER BY TEXT_MESSAGE_ID ASC");
    query->bindValue(0, userId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    const FlatSet<qint64> ids = idsFromRows(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return ids;
}

FlatSet<qint64> TextMessageDaoImpl::selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ? AND ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID ASC");
    query->bindValue(0, userId);
    query->bindValue(1, roomId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    const FlatSet<qint64> ids = idsFromRows(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return ids;
}

TextMessageSet TextMessageDaoImpl::selectTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds)
{
    QSqlQuery query = runtimeQuery(QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID IN (") +
                                   textMessageIds.joinToString(10) + QStringLiteral(") ORDER BY TEXT_MESSAGE_ID ASC"));
    KORVEL_STORAGE_CHECK(query);
    TextMessageSet textMessages;
    while (query.next())
        textMessages.insertOrReplace(textMessageFromRow(query));
    KORVEL_STORAGE_CHECK(query);
    return textMessages;
}

TextMessageSet TextMessageDaoImpl::selectLatestTextMessagesInRoom(qint64 roomId, qint64 greaterThanTextMessageId,
                                                                  int limit)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND TEXT_MESSAGE_ID > ? ORDER BY TEXT_MESSAGE_ID DESC LIMIT ?");
    query->bindValue(0, roomId);
    query->bindValue(1, greaterThanTextMessageId);
    query->bindValue(2, limit);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    const TextMessageSet textMessages = textMessageSetFromDescendingRows(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return textMessages;
}

TextMessageSet TextMessageDaoImpl::selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                                    qint64 boundaryTextMessageId, int limit)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID < ? AND ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = ? ORDER BY "
        "TEXT_MESSAGE_ID DESC LIMIT ?");
    query->bindValue(0, boundaryTextMessageId);
    query->bindValue(1, roomId);
    query->bindValue(2, parentTextMessageId);
    query->bindValue(3, limit);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    const TextMessageSet textMessages = textMessageSetFromDescendingRows(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return textMessages;
}

TextMessageSet TextMessageDaoImpl::selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                                qint64 boundaryTextMessageId, int limit)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID > ? AND ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = ? ORDER BY "
        "TEXT_MESSAGE_ID ASC LIMIT ?");
    query->bindValue(0, boundaryTextMessageId);
    query->bindValue(1, roomId);
    query->bindValue(2, parentTextMessageId);
    query->bindValue(3, limit);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    TextMessageSet textMessages;
    while (query->next())
        textMessages.insertOrReplace(textMessageFromRow(*query));
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return textMessages;
}

FlatSet<qint64> TextMessageDaoImpl::selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId)
{
    QSqlQuery* query =
        m_needs->preparedQuery("SELECT DISTINCT USER_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY USER_ID ASC");
    query->bindValue(0, roomId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    const FlatSet<qint64> userIds = idsFromRows(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return userIds;
}

qint64 TextMessageDaoImpl::textMessageCount()
{
    QSqlQuery* query = m_needs->preparedQuery("SELECT COUNT (*) FROM TEXT_MESSAGE");
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    const qint64 count = query->next() ? query->value(0).toLongLong() : 0;
    KORVEL_STORAGE_CHECK(*query);
    // An unfinished statement would keep a read transaction, and its lock, open between turns.
    query->finish();
    return count;
}

EntityIdRange TextMessageDaoImpl::topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(
    qint64 roomId, const TimeRange& createdTimeRange)
{
    QSqlQuery* firstQuery = m_needs->preparedQuery(
        "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = 0 AND "
        "CREATED_UTC_MILLIS >= ? ORDER BY TEXT_MESSAGE_ID ASC");
    firstQuery->bindValue(0, roomId);
    firstQuery->bindValue(1, createdTimeRange.fromUtcMillis());
    firstQuery->exec();
    KORVEL_STORAGE_CHECK(*firstQuery);
    const bool hasFirst = firstQuery->next();
    const qint64 first = hasFirst ? firstQuery->value(0).toLongLong() : 0;
    firstQuery->finish();
    if (!hasFirst)
        return EntityIdRange();

    QSqlQuery* lastQuery = m_needs->preparedQuery(
        "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND PARENT_TEXT_MESSAGE_ID = 0 AND "
        "CREATED_UTC_MILLIS < ? ORDER BY TEXT_MESSAGE_ID DESC");
    lastQuery->bindValue(0, roomId);
    lastQuery->bindValue(1, createdTimeRange.toUtcMillis());
    lastQuery->exec();
    KORVEL_STORAGE_CHECK(*lastQuery);
    const bool hasLast = lastQuery->next();
    const qint64 last = hasLast ? lastQuery->value(0).toLongLong() : 0;
    lastQuery->finish();
    if (!hasLast)
        return EntityIdRange();
    return EntityIdRange(first, last);
}

// Read state, summaries and charts.

void TextMessageDaoImpl::setTextMessageReadTimestampsByTextMessageIds(const FlatSet<qint64>& textMessageIds,
                                                                      qint64 userId, qint64 readUtcMillis)
{
    for (const qint64 textMessageId : textMessageIds) {
        TextMessageProperties properties;
        QSqlQuery* select = m_needs->preparedQuery("SELECT PROPERTIES FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?");
        select->bindValue(0, textMessageId);
        select->exec();
        KORVEL_STORAGE_CHECK(*select);
        if (select->next()) {
            properties = TextMessageProperties::fromByteArray(select->value(0).toByteArray());
            properties.textMessageReadTimestamps().insert(userId, readUtcMillis);
        }
        select->finish();

        QSqlQuery* update = m_needs->preparedQuery("UPDATE TEXT_MESSAGE SET PROPERTIES = ? WHERE TEXT_MESSAGE_ID = ?");
        update->bindValue(0, properties.toByteArray());
        update->bindValue(1, textMessageId);
        update->exec();
        KORVEL_STORAGE_CHECK(*update);
        update->finish();
    }
}

FlatSet<qint64> TextMessageDaoImpl::setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId, qint64 userId,
                                                                                 qint64 readUtcMillis)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT TEXT_MESSAGE_ID, PROPERTIES FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID ASC");
    query->bindValue(0, roomId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    FlatSet<qint64> unreadIds;
    while (query->next()) {
        if (!TextMessageProperties::textMessageReadTimestampsFromByteArray(query->value(1).toByteArray())
                 .contains(userId))
            unreadIds.insert(query->value(0).toLongLong());
    }
    // Finished before stamping, which reuses pooled statements on the same table.
    query->finish();
    setTextMessageReadTimestampsByTextMessageIds(unreadIds, userId, readUtcMillis);
    return unreadIds;
}

UnreadTextMessagesSummary TextMessageDaoImpl::unreadTextMessagesSummaryByUserId(qint64 userId)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT TEXT_MESSAGE_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE ROOM_ID IN (SELECT ROOM_ID FROM "
        "USER_TO_ROOM_RELATION WHERE USER_ID = ?) ORDER BY TEXT_MESSAGE_ID ASC");
    query->bindValue(0, userId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    UnreadTextMessagesSummary::Map unreadIdsByRoomId;
    while (query->next()) {
        if (!TextMessageProperties::textMessageReadTimestampsFromByteArray(query->value(2).toByteArray())
                 .contains(userId))
            unreadIdsByRoomId[query->value(1).toLongLong()].insert(query->value(0).toLongLong());
    }
    query->finish();
    return UnreadTextMessagesSummary(userId, unreadIdsByRoomId);
}

EntityIdToLastModifiedMap TextMessageDaoImpl::textMessageIdToLastModifiedMap(qint64 roomId)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT TEXT_MESSAGE_ID, LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER BY TEXT_MESSAGE_ID "
        "DESC");
    query->bindValue(0, roomId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    // Rows come newest first, so each goes in at the front without a search.
    EntityIdToLastModifiedMap map;
    while (query->next())
        map.insert(map.cbegin(), query->value(0).toLongLong(), query->value(1).toLongLong());
    query->finish();
    return map;
}

EntityIdToLastModifiedMap TextMessageDaoImpl::textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT TEXT_MESSAGE_ID, LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? AND ? <= TEXT_MESSAGE_ID "
        "AND TEXT_MESSAGE_ID <= ? ORDER BY TEXT_MESSAGE_ID ASC");
    query->bindValue(0, roomId);
    query->bindValue(1, range.first());
    query->bindValue(2, range.last());
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    EntityIdToLastModifiedMap map;
    while (query->next())
        map.insert(map.cend(), query->value(0).toLongLong(), query->value(1).toLongLong());
    query->finish();
    return map;
}

QByteArray TextMessageDaoImpl::textMessageSummaryChecksumByRoomId(qint64 roomId, int textMessagesPerPage)
{
    return textMessageIdToLastModifiedMap(roomId).toEntityPageList(textMessagesPerPage).checksum();
}

DiscussionChart TextMessageDaoImpl::discussionChartByRoomId(qint64 roomId)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT TEXT_MESSAGE_ID, PARENT_TEXT_MESSAGE_ID, CREATED_UTC_MILLIS FROM TEXT_MESSAGE WHERE ROOM_ID = ? ORDER "
        "BY TEXT_MESSAGE_ID ASC");
    query->bindValue(0, roomId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    FlatSet<qint64> topLevelIds;
    QMap<qint64, FlatSet<qint64>> discussions;
    QMap<qint64, qint64> createdUtcMillis;
    while (query->next()) {
        const qint64 id = query->value(0).toLongLong();
        const qint64 parentId = query->value(1).toLongLong();
        if (parentId < 1)
            topLevelIds.insert(id);
        else
            discussions[parentId].insert(id);
        createdUtcMillis.insert(createdUtcMillis.cend(), id, query->value(2).toLongLong());
    }
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return DiscussionChart(roomId, topLevelIds, discussions, createdUtcMillis);
}

IssueChart TextMessageDaoImpl::issueChart(const IssueFilter& issueFilter)
{
    QString sql = QStringLiteral("SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE "
                                 "TEXT_MESSAGE_TYPE = ") +
                  QString::number(TextMessageType(TextMessageType::Issue).intValue());
    if (!issueFilter.roomIds().isEmpty())
        sql += QStringLiteral(" AND ROOM_ID IN (") + issueFilter.roomIds().joinToString(10) + QStringLiteral(") ");
    sql += QStringLiteral(" ORDER BY TEXT_MESSAGE_ID ASC");
    QSqlQuery query = runtimeQuery(sql);
    KORVEL_STORAGE_CHECK(query);
    IssueChart::TextMessageIdsByIssueStatus idsByStatus;
    FlatSet<qint64> roomIds;
    FlatSet<qint64> userIds;
    FlatSet<qint64> assignees;
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        const qint64 userId = query.value(1).toLongLong();
        const qint64 roomId = query.value(2).toLongLong();
        const TextMessageProperties properties = TextMessageProperties::fromByteArray(query.value(3).toByteArray());
        if (!issueFilter.matches(userId, roomId, properties))
            continue;
        idsByStatus[properties.issueStatus()].insert(id);
        roomIds.insert(roomId);
        userIds.insert(userId);
        for (const qint64 assignee : properties.issueAssignees())
            assignees.insert(assignee);
    }
    KORVEL_STORAGE_CHECK(query);
    query.finish();
    return IssueChart(idsByStatus, roomIds, userIds, assignees);
}
}
