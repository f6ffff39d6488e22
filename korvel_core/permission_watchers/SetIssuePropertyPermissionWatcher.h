#pragma once

// Decides changing an issue's assignees, priority, type or status: a member who may update the
// message, or, for an issue, its author or an assignee, or any member with the effective
// canChangePropertiesOfUnrelatedIssues.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(SetIssuePropertyPermissionWatcher, (qint64 textMessageId));
