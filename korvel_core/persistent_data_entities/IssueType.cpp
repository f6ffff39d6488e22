/*
 * Builds the type set from the enumeration's entries once and returns it by reference.
 */
#include "IssueType.h"

KORVEL_ENUMERATION_DEFINITIONS(IssueType, "Unexpected value:", IssueType::Task)

const FlatSet<IssueType>& IssueType::allValues()
{
    static const FlatSet<IssueType> values(enumeration_impl::valuesOf<IssueType>(s_entries));
    return values;
}
