#pragma once

// The answer to an issue query: the ids of the matching issues grouped by status, and the rooms, authors
// and assignees found among them. A status without matching issues has no entry.
// A copyable value without a null form; the default is empty.
// No locks: a thread uses its own copy.

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/IssueStatus.h>

#include <QHash>

class IssueChart
{
public:
    using TextMessageIdsByIssueStatus = QHash<IssueStatus, FlatSet<qint64>>;

    IssueChart() = default;
    IssueChart(const TextMessageIdsByIssueStatus& textMessageIdsByIssueStatus,
               const FlatSet<qint64>& roomIds,
               const FlatSet<qint64>& userIds,
               const FlatSet<qint64>& issueAssignees);

    const TextMessageIdsByIssueStatus& textMessageIdsByIssueStatus() const { return m_textMessageIdsByIssueStatus; }
    const FlatSet<qint64>& roomIds() const { return m_roomIds; }
    // Authors.
    const FlatSet<qint64>& userIds() const { return m_userIds; }
    const FlatSet<qint64>& issueAssignees() const { return m_issueAssignees; }

    bool operator==(const IssueChart& other) const = default;

private:
    TextMessageIdsByIssueStatus m_textMessageIdsByIssueStatus;
    FlatSet<qint64> m_roomIds;
    FlatSet<qint64> m_userIds;
    FlatSet<qint64> m_issueAssignees;
};
