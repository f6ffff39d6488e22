/*
 * Stores the four collections exactly as given; nothing here checks that the rooms, authors and
 * assignees agree with the grouped ids.
 */
#include "IssueChart.h"

IssueChart::IssueChart(const TextMessageIdsByIssueStatus& textMessageIdsByIssueStatus,
                       const FlatSet<qint64>& roomIds,
                       const FlatSet<qint64>& userIds,
                       const FlatSet<qint64>& issueAssignees)
    : m_textMessageIdsByIssueStatus(textMessageIdsByIssueStatus)
    , m_roomIds(roomIds)
    , m_userIds(userIds)
    , m_issueAssignees(issueAssignees)
{
}
