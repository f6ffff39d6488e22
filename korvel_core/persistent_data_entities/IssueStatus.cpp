/*
 * Builds the status set from the enumeration's entries on the first call, then returns that same
 * object.
 */
#include "IssueStatus.h"

KORVEL_ENUMERATION_DEFINITIONS(IssueStatus, "Unexpected value:", IssueStatus::Backlog)

const FlatSet<IssueStatus>& IssueStatus::allValues()
{
    static const FlatSet<IssueStatus> values(enumeration_impl::valuesOf<IssueStatus>(s_entries));
    return values;
}
