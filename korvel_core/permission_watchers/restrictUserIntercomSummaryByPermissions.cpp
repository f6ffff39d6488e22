/*
 * Filters the four peer sets of an intercom summary down to the rooms their user may use in each
 * direction. One helper does the filtering, and the matching watcher's static decide() is passed
 * to it as a function pointer, so no watcher objects are created. The input summary isn't
 * modified; a new one is built from the filtered sets.
 */
#include "restrictUserIntercomSummaryByPermissions.h"

#include <permission_watchers/IntercomListenPermissionWatcher.h>
#include <permission_watchers/IntercomStreamVideoPermissionWatcher.h>
#include <permission_watchers/IntercomTalkPermissionWatcher.h>
#include <permission_watchers/IntercomWatchVideoPermissionWatcher.h>

#include <persistent_data_entities/UserIntercomSummary.h>

#include <algorithm>

namespace
{
using Decide = Permission (*)(qint64 roomId, qint64 requesterUserId, Engine* engine);

// Keeps `kept` strictly ascending at every step. With permitted rooms arriving as 3, 7, 5, 7 it
// grows to {3}, {3, 7}, {3, 5, 7}, and the second 7 is dropped.
IntercomPeers permittedPeers(const IntercomPeers& peers, Decide decide, qint64 userId, Engine* engine)
{
    QList<qint64> kept;
    for (const qint64 roomId : peers.roomIds()) {
        if (!decide(roomId, userId, engine).isGranted)
            continue;
        // Quick path for input already in order: appending needs no search and moves no elements.
        if (kept.isEmpty() || kept.constLast() < roomId) {
            kept.append(roomId);
            continue;
        }
        // The last kept id is at least roomId here, so lower_bound can't return end() and reading
        // *place is valid.
        const auto place = std::lower_bound(kept.begin(), kept.end(), roomId);
        if (*place != roomId)
            kept.insert(place, roomId);
    }
    return IntercomPeers(kept);
}
}

UserIntercomSummary restrictUserIntercomSummaryByPermissions(Engine* engine, const UserIntercomSummary& summary)
{
    if (summary.isNull())
        return UserIntercomSummary();
    const qint64 userId = summary.userId();
    // All four sets have the same type, so the compiler won't notice two swapped arguments. Each
    // set must stay in its place and next to the watcher for its own direction.
    return UserIntercomSummary(
        userId,
        permittedPeers(summary.peersToReceiveAudioFrom(), &IntercomListenPermissionWatcher::decide, userId, engine),
        permittedPeers(summary.peersToStreamAudioTo(), &IntercomTalkPermissionWatcher::decide, userId, engine),
        permittedPeers(summary.peersToReceiveCameraFrom(), &IntercomWatchVideoPermissionWatcher::decide, userId,
                       engine),
        permittedPeers(summary.peersToStreamCameraTo(), &IntercomStreamVideoPermissionWatcher::decide, userId, engine));
}
