// The watchers of calls, screen sharing, nudges and the intercom: each but the call's is one
// effective room permission, granted or denied without reason.

#include <permission_watchers/CanCallPermissionWatcher.h>
#include <permission_watchers/CanSendNudgePermissionWatcher.h>
#include <permission_watchers/IntercomListenPermissionWatcher.h>
#include <permission_watchers/IntercomStreamVideoPermissionWatcher.h>
#include <permission_watchers/IntercomTalkPermissionWatcher.h>
#include <permission_watchers/IntercomWatchVideoPermissionWatcher.h>
#include <permission_watchers/PermissionUtil.h>
#include <permission_watchers/ShareScreenPermissionWatcher.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/UserToRoomRelationEngine.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

namespace
{
using RoomPermission = const PermissionState& (RoomPermissions::*)() const;

// Takes the getter as a member pointer, so one function serves all the single permission watchers.
// The getter returns a reference into the local permissions, which must live until the state has
// been read.
Permission decideByRoomPermission(RoomPermission permission, qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    const RoomPermissions effective = PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine);
    return Permission(PermissionUtil::isGranted((effective.*permission)()), QString());
}
}

Permission CanCallPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    // Used for the requester and for the other members alike. Any state except Denied passes, for
    // listening and for talking separately.
    const auto mayListenAndTalk = [roomId, engine](qint64 userId) {
        const RoomPermissions permissions = PermissionUtil::effectiveRoomPermissions(userId, roomId, engine);
        return permissions.canIntercomListen() != PermissionState::Denied &&
               permissions.canIntercomTalk() != PermissionState::Denied;
    };
    if (!mayListenAndTalk(requesterUserId))
        return denied();
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return denied();
    // Only a private room makes the other members count. If 4 calls in a private room with 4, 7
    // and 9, then 7 and 9 are checked and one denial among them denies the call; in other room
    // types the requester's own permissions are enough.
    if (room.roomType() == RoomType::Private) {
        const UserToRoomRelationSet members =
            engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(roomId);
        for (const UserToRoomRelation& relation : members.list()) {
            if (relation.userId() != requesterUserId && !mayListenAndTalk(relation.userId()))
                return denied();
        }
    }
    return granted();
}

// Each is the one effective room permission of its operation.
#define KORVEL_ROOM_PERMISSION_DECISION(Watcher, permission)                                                           \
    Permission Watcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)                                 \
    {                                                                                                                  \
        return decideByRoomPermission(&RoomPermissions::permission, roomId, requesterUserId, engine);                  \
    }
// The second argument is pasted after RoomPermissions:: and must name a getter that fits the
// RoomPermission pointer type. This line defines ShareScreenPermissionWatcher::decide(), which
// passes &RoomPermissions::canShareScreen. A further watcher of this sort needs one more line
// before the #undef.
KORVEL_ROOM_PERMISSION_DECISION(ShareScreenPermissionWatcher, canShareScreen)
KORVEL_ROOM_PERMISSION_DECISION(CanSendNudgePermissionWatcher, canSendNudge)
KORVEL_ROOM_PERMISSION_DECISION(IntercomListenPermissionWatcher, canIntercomListen)
KORVEL_ROOM_PERMISSION_DECISION(IntercomTalkPermissionWatcher, canIntercomTalk)
KORVEL_ROOM_PERMISSION_DECISION(IntercomWatchVideoPermissionWatcher, canIntercomWatchVideo)
KORVEL_ROOM_PERMISSION_DECISION(IntercomStreamVideoPermissionWatcher, canIntercomStreamVideo)
#undef KORVEL_ROOM_PERMISSION_DECISION
