/*
 * Answers issue chart queries from charts held by filter, and asks the SQL DAO only when the
 * normalized filter has no chart yet. Message writes do not patch charts; one that involves an
 * issue drops them all, and the next query computes afresh.
 */
#include <storage_cache/impl/IssueChartCache.h>

#include <storage/RoomDao.h>
#include <storage/Storage.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/TextMessage.h>

namespace storage_cache_impl
{
namespace
{
bool isIssue(const TextMessage& textMessage)
{
    return textMessage.textMessageType() == TextMessageType::Issue;
}
}

IssueChartCache::IssueChartCache(TextMessageDao* textMessageDao, Storage* storage)
    : m_textMessageDao(textMessageDao), m_storage(storage)
{
}

IssueChart IssueChartCache::issueChart(const IssueFilter& issueFilter)
{
    FlatSet<qint64> roomIds = issueFilter.roomIds();
    // Naming every room keeps the key apart from the charts asked before a room was added.
    if (roomIds.isEmpty())
        roomIds = m_storage->roomDao()->selectAllRooms().roomIds();
    // With rooms 1 and 2, a filter without rooms is keyed as {1, 2}; once room 3 exists the same
    // filter is keyed as {1, 2, 3} and misses the older chart.
    const IssueFilter key(issueFilter.userIds(), roomIds, issueFilter.issueAssignees(), issueFilter.issueTypes(),
                          issueFilter.issueStatuses(), issueFilter.priorities(), issueFilter.isUnassignedIncluded());
    auto it = m_chartsByFilter.constFind(key);
    if (it == m_chartsByFilter.cend()) {
        const IssueChart computed = m_textMessageDao->issueChart(key);
        it = m_chartsByFilter.insert(key, computed);
    }
    return it.value();
}

void IssueChartCache::onTextMessageInsertedOrDeleted(const TextMessage& textMessage)
{
    if (isIssue(textMessage))
        clear();
}

void IssueChartCache::onTextMessageUpdated(const TextMessage& newTextMessage, const TextMessage& oldTextMessage)
{
    // Both versions matter: a message that stops being an issue may have been counted in a held
    // chart, and one that becomes an issue may now belong in one.
    if (isIssue(newTextMessage) || isIssue(oldTextMessage))
        clear();
}

void IssueChartCache::clear()
{
    m_chartsByFilter.clear();
}
}
