#pragma once

// Which issues an issue query takes: by author, room, assignees, issue type, issue status and priority.
// An empty list lets every issue pass its test; the assignee test also depends on isUnassignedIncluded.
// The issue chart cache keys its charts by filter, hence the equality and the hash.
// A copyable value without a null form; used on the main thread.

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/IssueStatus.h>
#include <persistent_data_entities/IssueType.h>
#include <persistent_data_entities/TextMessagePriority.h>

#include <cstddef>

class TextMessageProperties;

class IssueFilter
{
public:
    IssueFilter() = default;
    IssueFilter(const FlatSet<qint64>& userIds,
                const FlatSet<qint64>& roomIds,
                const FlatSet<qint64>& issueAssignees,
                const FlatSet<IssueType>& issueTypes,
                const FlatSet<IssueStatus>& issueStatuses,
                const FlatSet<TextMessagePriority>& priorities,
                bool isUnassignedIncluded);

    // Authors.
    const FlatSet<qint64>& userIds() const { return m_userIds; }
    const FlatSet<qint64>& roomIds() const { return m_roomIds; }
    const FlatSet<qint64>& issueAssignees() const { return m_issueAssignees; }
    const FlatSet<IssueType>& issueTypes() const { return m_issueTypes; }
    const FlatSet<IssueStatus>& issueStatuses() const { return m_issueStatuses; }
    const FlatSet<TextMessagePriority>& priorities() const { return m_priorities; }
    // Whether an issue without assignees passes the assignee test.
    bool isUnassignedIncluded() const { return m_isUnassignedIncluded; }

    // Whether an issue by this author, in this room, with these properties passes.
    bool matches(qint64 userId, qint64 roomId, const TextMessageProperties& properties) const;

    bool operator==(const IssueFilter& other) const = default;

    // The sum of qHashRange over each list and the seeded hash of a constant standing for the flag.
    size_t hash(size_t seed) const;

private:
    FlatSet<qint64> m_userIds;
    FlatSet<qint64> m_roomIds;
    FlatSet<qint64> m_issueAssignees;
    FlatSet<IssueType> m_issueTypes;
    FlatSet<IssueStatus> m_issueStatuses;
    FlatSet<TextMessagePriority> m_priorities;
    bool m_isUnassignedIncluded = false;
};

inline size_t qHash(const IssueFilter& filter, size_t seed = 0)
{
    return filter.hash(seed);
}
