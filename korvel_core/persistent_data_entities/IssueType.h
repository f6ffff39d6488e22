#pragma once

// The type of an issue.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <persistent_data_entities/Enumeration.h>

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
};

#undef KORVEL_ISSUE_TYPE_VALUES
