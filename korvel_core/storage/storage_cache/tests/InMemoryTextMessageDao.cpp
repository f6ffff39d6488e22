/*
 * Answers single finds, a room's last-modified map and a room's authors from messages placed with
 * put(). Those reads pass through countRead(), which raises their counter and throws if
 * failNextRead is set, so a test can see how often a cache went to its DAO and how it copes with a
 * failure. The remaining reads defined here return empty values and touch neither the counters nor
 * the flag.
 */
#include "InMemoryTextMessageDao.h"

#include <storage/StorageException.h>

#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/IssueChart.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>

// The text follows the id, so id 7 gives "text 7", and the fields that are not parameters are the
// same in each message.
TextMessage InMemoryTextMessageDao::message(qint64 id, qint64 userId, qint64 roomId, qint64 lastModifiedUtcMillis)
{
    return TextMessage(id, userId, roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                       QStringLiteral("text %1").arg(id), TextMessageProperties(), 500, lastModifiedUtcMillis);
}

void InMemoryTextMessageDao::countRead(int* counter)
{
    // Counted before the failure, so a read that throws is counted too.
    ++*counter;
    if (failNextRead) {
        // Cleared before the throw, so one setting fails one read: with the flag set, two finds
        // give an exception, then an answer, and findCount rises by 2.
        failNextRead = false;
        throw StorageException(QStringLiteral("InMemoryTextMessageDao::read:1"), QStringLiteral("disk I/O error"));
    }
}

TextMessage InMemoryTextMessageDao::findTextMessageByTextMessageId(qint64 textMessageId)
{
    countRead(&findCount);
    // An id that was never put, or was dropped, gives a default-constructed message.
    return m_messages.value(textMessageId);
}

EntityIdToLastModifiedMap InMemoryTextMessageDao::textMessageIdToLastModifiedMap(qint64 roomId)
{
    countRead(&roomMapCount);
    EntityIdToLastModifiedMap map;
    // Scans the messages of all rooms; a room without messages gives an empty map.
    for (const TextMessage& textMessage : m_messages) {
        if (textMessage.roomId() == roomId)
            map.insert(textMessage.textMessageId(), textMessage.lastModifiedUtcMillis());
    }
    return map;
}

EntityIdToLastModifiedMap InMemoryTextMessageDao::textMessageIdToLastModifiedMap(qint64 roomId,
                                                                                 const EntityIdRange& range)
{
    // Goes through the whole-room read, so a range read also adds one to roomMapCount and also
    // uses up failNextRead.
    return textMessageIdToLastModifiedMap(roomId).entriesInRange(range);
}

FlatSet<qint64> InMemoryTextMessageDao::selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId)
{
    countRead(&authorsCount);
    // A set, so an author counts once: messages 1 and 2 by user 5 and message 3 by user 6 give 5
    // and 6.
    FlatSet<qint64> userIds;
    for (const TextMessage& textMessage : m_messages) {
        if (textMessage.roomId() == roomId)
            userIds.insert(textMessage.userId());
    }
    return userIds;
}

// Empty whatever was put, as are the definitions below, so a cache that relies on one of them
// cannot be tested with this class.
TextMessage InMemoryTextMessageDao::lastTextMessageByUserIdAndRoomId(qint64, qint64)
{
    return {};
}

TextMessage InMemoryTextMessageDao::lastTopLevelTextMessageInRoom(qint64)
{
    return {};
}

TextMessageSet InMemoryTextMessageDao::selectTextMessagesByRoomIdsAndTextMessageType(const FlatSet<qint64>&,
                                                                                     const TextMessageType&)
{
    return {};
}

IssueChart InMemoryTextMessageDao::issueChart(const IssueFilter&)
{
    return {};
}

// Gives nothing even for ids that findTextMessageByTextMessageId() would find.
TextMessageSet InMemoryTextMessageDao::selectTextMessagesByTextMessageIds(const FlatSet<qint64>&)
{
    return {};
}

TextMessageSet InMemoryTextMessageDao::selectLatestTextMessagesInRoom(qint64, qint64, int)
{
    return {};
}

TextMessageSet InMemoryTextMessageDao::selectPreviousTextMessagesInRoom(qint64, qint64, qint64, int)
{
    return {};
}

TextMessageSet InMemoryTextMessageDao::selectNextTextMessagesInRoom(qint64, qint64, qint64, int)
{
    return {};
}

UnreadTextMessagesSummary InMemoryTextMessageDao::unreadTextMessagesSummaryByUserId(qint64)
{
    return {};
}

DiscussionChart InMemoryTextMessageDao::discussionChartByRoomId(qint64)
{
    return {};
}

EntityIdRange InMemoryTextMessageDao::topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(qint64, const TimeRange&)
{
    return {};
}
