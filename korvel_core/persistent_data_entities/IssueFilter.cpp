/*
 * Decides whether an issue passes a filter and hashes the filter for use as a key. Five of the six
 * lists share one rule, in which an empty list accepts everything; assignees need their own rule
 * because an issue can have several or none.
 */
#include "IssueFilter.h"

#include <persistent_data_entities/TextMessageProperties.h>

#include <QHashFunctions>

#include <algorithm>

namespace
{
template <typename T>
bool passes(const FlatSet<T>& accepted, const T& value)
{
    return accepted.isEmpty() || accepted.contains(value);
}
}

IssueFilter::IssueFilter(const FlatSet<qint64>& userIds,
                         const FlatSet<qint64>& roomIds,
                         const FlatSet<qint64>& issueAssignees,
                         const FlatSet<IssueType>& issueTypes,
                         const FlatSet<IssueStatus>& issueStatuses,
                         const FlatSet<TextMessagePriority>& priorities,
                         bool isUnassignedIncluded)
    : m_userIds(userIds)
    , m_roomIds(roomIds)
    , m_issueAssignees(issueAssignees)
    , m_issueTypes(issueTypes)
    , m_issueStatuses(issueStatuses)
    , m_priorities(priorities)
    , m_isUnassignedIncluded(isUnassignedIncluded)
{
}

// The cheap author and room tests come first. With assignees {7} and the flag off, an issue
// assigned to {7, 9} passes, while {9} or no assignee fails. With no assignees listed and the flag
// on, only unassigned issues pass, since no assignee can be found in an empty list.
bool IssueFilter::matches(qint64 userId, qint64 roomId, const TextMessageProperties& properties) const
{
    if (!passes(m_userIds, userId) || !passes(m_roomIds, roomId))
        return false;
    if (m_isUnassignedIncluded || !m_issueAssignees.isEmpty()) {
        const FlatSet<qint64>& assignees = properties.issueAssignees();
        if (assignees.isEmpty()) {
            if (!m_isUnassignedIncluded)
                return false;
        } else if (std::none_of(assignees.begin(), assignees.end(),
                                [this](qint64 assignee) { return m_issueAssignees.contains(assignee); })) {
            return false;
        }
    }
    return passes(m_issueTypes, properties.issueType()) && passes(m_issueStatuses, properties.issueStatus())
           && passes(m_priorities, properties.priority());
}

// A sum ignores which list a part came from: author 5 alone and room 5 alone hash alike, so
// telling such filters apart is left to operator==.
size_t IssueFilter::hash(size_t seed) const
{
    // The enumerations hash as their numbers widened to 64 bits, so all six lists combine alike.
    return qHashRange(m_userIds.begin(), m_userIds.end(), seed)
           + qHashRange(m_roomIds.begin(), m_roomIds.end(), seed)
           + qHashRange(m_issueAssignees.begin(), m_issueAssignees.end(), seed)
           + qHashRange(m_issueTypes.begin(), m_issueTypes.end(), seed)
           + qHashRange(m_issueStatuses.begin(), m_issueStatuses.end(), seed)
           + qHashRange(m_priorities.begin(), m_priorities.end(), seed)
           + qHash(qint64(m_isUnassignedIncluded ? 0xAAAAAAAA : 0x55555555), seed);
}
