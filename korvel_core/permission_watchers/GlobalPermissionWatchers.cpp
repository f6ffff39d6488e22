// The global and administrative watchers: administrative requests, room creation and cloning,
// user search, the web API token and other users' personal details.

#include <permission_watchers/AdminActionPermissionWatcher.h>
#include <permission_watchers/CanRenewWebApiAccessTokenPermissionWatcher.h>
#include <permission_watchers/CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h>
#include <permission_watchers/ClonePublicRoomPermissionWatcher.h>
#include <permission_watchers/CreatePrivateRoomPermissionWatcher.h>
#include <permission_watchers/CreatePublicRoomPermissionWatcher.h>
#include <permission_watchers/PermissionLookup.h>
#include <permission_watchers/PermissionUtil.h>
#include <permission_watchers/SearchUserPermissionWatcher.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>

#include <persistent_data_entities/GlobalPermissions.h>

// An unknown user, an inactive administrator and an ordinary user all get the same denial, because
// isActiveAdmin folds the three cases into one false.
Permission AdminActionPermissionWatcher::decide(qint64 requesterUserId, Engine* engine)
{
    if (isActiveAdmin(requesterUserId, engine))
        return granted();
    return denied(QStringLiteral("Admin rights required"));
}

Permission CreatePrivateRoomPermissionWatcher::decide(qint64 otherUserId, qint64 requesterUserId, Engine* engine)
{
    // Checked before any record is read, so it refuses an administrator too: user 7 asking for a
    // room with user 7 gets this reason even if no user 7 exists.
    if (otherUserId == requesterUserId)
        return denied(QStringLiteral("Private chat with yourself"));
    PermissionLookup records(requesterUserId, engine);
    if (!records.findActiveRequester())
        return records.denial();
    // An administrator leaves here, so neither the permission set nor the search for an existing
    // room below applies.
    if (records.requester().isAdmin())
        return granted();
    if (!PermissionUtil::isGranted(
            PermissionUtil::effectiveGlobalPermissions(requesterUserId, engine).canCreatePrivateRoom()))
        return denied();
    // With -1 there is no pair to search for, and the answer rests on canCreatePrivateRoom alone.
    if (otherUserId == -1)
        return granted();
    // A second private room for the same pair is refused, with an empty reason.
    if (!engine->roomEngine()->findPrivateRoomByUserIds(requesterUserId, otherUserId).isNull())
        return denied();
    return granted();
}

Permission CreatePublicRoomPermissionWatcher::decide(qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    // This watcher's own wording; the others say "UserStatus".
    if (!records.findActiveRequester(QStringLiteral("User status must be active.")))
        return records.denial();
    if (records.requester().isAdmin())
        return granted();
    // Inherited has already become Denied in the effective set, so testing for Granted leaves no
    // third case open.
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveGlobalPermissions(requesterUserId, engine).canCreatePublicRoom()))
        return granted();
    return denied(QStringLiteral("Denied by permission settings."));
}

Permission ClonePublicRoomPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    // The room and its type are settled before the requester is looked at, so an unknown or
    // non-public room is the first thing reported.
    if (!records.findRoom(roomId))
        return records.denial();
    if (records.room().roomType() != RoomType::Public)
        return denied(QStringLiteral("Only Public room can be cloned"));
    // Membership is required of administrators too, since their shortcut sits in the decision
    // called afterwards.
    if (!records.findMembership(roomId))
        return records.denial();
    // The requester's existence, status and right to create a public room are decided there, and
    // its denial reason is passed on unchanged.
    return CreatePublicRoomPermissionWatcher::decide(requesterUserId, engine);
}

Permission SearchUserPermissionWatcher::decide(qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    if (!records.findActiveRequester())
        return records.denial();
    if (records.requester().isAdmin())
        return granted();
    // Reads the server-wide set as stored, without the personal layer and without resolving
    // Inherited. Inherited for private rooms with Denied for public ones therefore grants; only
    // Denied for both refuses.
    const GlobalPermissions basic = engine->serverPropertyEngine()->basicGlobalPermissions();
    if (basic.canCreatePrivateRoom() != PermissionState::Denied ||
        basic.canCreatePublicRoom() != PermissionState::Denied)
        return granted();
    return denied(QStringLiteral("Denied in PermissionConfig."));
}

Permission CanRenewWebApiAccessTokenPermissionWatcher::decide(qint64 targetUserId, qint64 requesterUserId,
                                                              Engine* engine)
{
    if (isActiveAdmin(requesterUserId, engine))
        return granted();
    // Renewing for another user is left to Active administrators. For one's own token,
    // effectiveGlobalPermissions has already denied the right when canChangePassword is denied.
    if (targetUserId == requesterUserId &&
        PermissionUtil::isGranted(
            PermissionUtil::effectiveGlobalPermissions(requesterUserId, engine).canRenewWebApiAccessToken()))
        return granted();
    return denied();
}

Permission CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::decide(qint64 requesterUserId, Engine* engine)
{
    if (isActiveAdmin(requesterUserId, engine))
        return granted();
    // Every value of the effective set is Granted or Denied, so "not Denied" means Granted here;
    // an unknown user has everything denied and falls through.
    if (PermissionUtil::effectiveGlobalPermissions(requesterUserId, engine)
            .canSeeOtherUsersPropertiesPersonalDetails() != PermissionState::Denied)
        return granted();
    return denied();
}
