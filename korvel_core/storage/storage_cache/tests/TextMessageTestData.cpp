/*
 * Builds the messages the cache tests store and counts logged statements by the text they start
 * with. The builders begin from textMessage() or from a message passed by value, so the caller's
 * object stays as it was. The SQL texts are only beginnings of queries and have to match what the
 * DAO runs character for character, or countStarting() answers 0.
 */
#include "TextMessageTestData.h"

#include "DaoTestSupport.h"
#include "StorageTestSupport.h"

namespace storage_test
{
const QString UnreadSummarySql = QStringLiteral("SELECT TEXT_MESSAGE_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE "
                                                "ROOM_ID IN (SELECT ROOM_ID FROM USER_TO_ROOM_RELATION");
const QString DiscussionChartSql = QStringLiteral("SELECT TEXT_MESSAGE_ID, PARENT_TEXT_MESSAGE_ID, CREATED_UTC_MILLIS");
const QString IssueChartSql = QStringLiteral("SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE");
const QString LastModifiedMapSql = QStringLiteral("SELECT TEXT_MESSAGE_ID, LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE");
// Ends where the id follows, so the find of any id counts, whatever stands in the id's place.
const QString FindTextMessageSql = QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ");
const QString AuthorsSql = QStringLiteral("SELECT DISTINCT USER_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ");

int countStarting(const SqlStatementLog& log, const QString& prefix)
{
    int count = 0;
    for (const QString& statement : log.statements()) {
        if (statement.startsWith(prefix))
            ++count;
    }
    return count;
}

TextMessage message(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 lastModifiedUtcMillis)
{
    return textMessage(textMessageId, userId, roomId, 0, lastModifiedUtcMillis);
}

TextMessage issue(qint64 textMessageId, qint64 userId, qint64 roomId, IssueStatus issueStatus,
                  const FlatSet<qint64>& assignees)
{
    TextMessage message = textMessage(textMessageId, userId, roomId);
    message.setTextMessageType(TextMessageType::Issue);
    message.properties().setIssueStatus(issueStatus);
    message.properties().setIssueAssignees(assignees);
    return message;
}

TextMessage readBy(TextMessage textMessage, const QList<qint64>& userIds, qint64 readUtcMillis)
{
    TextMessageReadTimestamps readers;
    for (const qint64 userId : userIds)
        readers.insert(userId, readUtcMillis);
    textMessage.properties().setTextMessageReadTimestamps(readers);
    return textMessage;
}

TextMessage movedTo(TextMessage textMessage, qint64 roomId, qint64 parentTextMessageId)
{
    const TextMessage& m = textMessage;
    // The time goes up by one, so a message last modified at 1000 comes out at 1001; author, text,
    // properties and creation time are kept.
    return TextMessage(m.textMessageId(), m.userId(), roomId, parentTextMessageId, m.textMessageType(),
                       m.textMarkupType(), m.text(), m.properties(), m.createdUtcMillis(),
                       m.lastModifiedUtcMillis() + 1);
}
}
