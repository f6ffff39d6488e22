#pragma once

// The status of an issue (there is no number 6).
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>
#include <persistent_data_entities/FlatSet.h>

#define KORVEL_ISSUE_STATUS_VALUES(X) \
    X(Backlog, 1)                     \
    X(ToDo, 2)                        \
    X(InProgress, 3)                  \
    X(ToVerify, 4)                    \
    X(Done, 5)                        \
    X(Declined, 7)

class IssueStatus
{
    KORVEL_ENUMERATION(IssueStatus, qint8, KORVEL_ISSUE_STATUS_VALUES)

    // The six statuses 1 to 5 and 7; built once.
    static const FlatSet<IssueStatus>& allValues();
};

#undef KORVEL_ISSUE_STATUS_VALUES
