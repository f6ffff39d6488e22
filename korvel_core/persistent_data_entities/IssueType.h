#pragma once

// The type of an issue.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>
#include <persistent_data_entities/FlatSet.h>

#define KORVEL_ISSUE_TYPE_VALUES(X) \
    X(Task, 1)                      \
    X(Subtask, 2)                   \
    X(Bug, 3)                       \
    X(Epic, 4)                      \
    X(Story, 5)                     \
    X(FeatureRequest, 6)            \
    X(MergeRequest, 7)

class IssueType
{
    KORVEL_ENUMERATION(IssueType, qint8, KORVEL_ISSUE_TYPE_VALUES)

    // The seven types 1 to 7; built once.
    static const FlatSet<IssueType>& allValues();
};

#undef KORVEL_ISSUE_TYPE_VALUES
