#pragma once

// Decides changing another user's account status: only an Active administrator, never for
// himself, from one of the accepted current statuses, along an allowed transition.

#include <permission_watchers/PermissionWatcherOf.h>

#include <persistent_data_entities/UserStatus.h>

#include <QList>

KORVEL_PERMISSION_WATCHER(SetUserStatusPermissionWatcher,
                          (qint64 targetUserId, const QList<UserStatus>& acceptedCurrentStatuses,
                           UserStatus newStatus));
