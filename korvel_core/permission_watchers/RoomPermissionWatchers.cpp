// The room watchers: managing a public room and its moderators, joining and leaving, members added
// and removed, a member's own pin, archive and mute flags, and deleting a room.

#include <permission_watchers/AddUserToPublicRoomPermissionWatcher.h>
#include <permission_watchers/AddUserToPublicRoomsPermissionWatcher.h>
#include <permission_watchers/CanUserSelfAddToRoomPermissionWatcher.h>
#include <permission_watchers/CanUserSelfRemoveFromRoomPermissionWatcher.h>
#include <permission_watchers/DeleteRoomPermissionWatcher.h>
#include <permission_watchers/ModeratePublicRoomPermissionWatcher.h>
#include <permission_watchers/PermissionLookup.h>
#include <permission_watchers/RemoveUserFromPublicRoomPermissionWatcher.h>
#include <permission_watchers/SetPublicRoomModeratorPermissionWatcher.h>
#include <permission_watchers/SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/EngineEvents.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>

#include <QDebug>

#include <optional>

// Answers for managing a public room, and is also called by the add and remove decisions below,
// which use only isGranted and drop the reason. A change here therefore shifts those as well.
Permission ModeratePublicRoomPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    // The chain stops at the first lookup that fails, and denial() is read straight after it.
    // Membership is demanded of administrators too: one who has not joined the room is refused
    // here, before his role is looked at.
    if (!records.findActiveRequester() || !records.findRoom(roomId) || !records.findMembership(roomId))
        return records.denial();
    if (records.room().roomType() != RoomType::Public)
        return denied(QStringLiteral("The meeting room type expected."));
    // Either right is enough. findActiveRequester has succeeded by now, so the loaded requester is
    // passed on instead of being looked up again by id.
    if (records.membership().properties().isModerator() || isActiveAdmin(records.requester()))
        return granted();
    return denied(QStringLiteral("Moderator or admin rights required"));
}

// Checks the requester first, then the room, then the target, so a requester without rights learns
// nothing about the target's membership from the reason.
Permission SetPublicRoomModeratorPermissionWatcher::decide(qint64 roomId, qint64 targetUserId, bool isModerator,
                                                           qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    if (!records.findMembership(roomId))
        return records.denial();
    // The administrator role replaces the moderator flag but not the membership required just
    // above.
    if (!isActiveAdmin(requesterUserId, engine) && !records.membership().properties().isModerator())
        return denied(QStringLiteral("Room moderator or Admin privilege required"));
    if (!records.findRoom(roomId))
        return records.denial();
    if (records.room().roomType() == RoomType::Private)
        return denied(QStringLiteral("Cannot set moderator for private room."));
    UserToRoomRelationEngine* relations = engine->userToRoomRelationEngine();
    const UserToRoomRelation targetRelation = relations->findUserToRoomRelation(targetUserId, roomId);
    if (targetRelation.isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(targetUserId, roomId));
    const bool targetIsModerator = targetRelation.properties().isModerator();
    // A request that would change nothing is refused in both directions, so past these two tests
    // the target's flag really differs from isModerator.
    if (targetIsModerator && isModerator)
        return denied(QStringLiteral("The target user is already moderator"));
    if (!targetIsModerator && !isModerator)
        return denied(QStringLiteral("The target user is already not moderator"));
    if (!isModerator) {
        // Works out who would be left after the demotion. Moderators {7, 9} without 9 leave {7},
        // which is allowed; {9} without 9 is empty and is refused. Promotion skips this because it
        // cannot reduce the count.
        FlatSet<qint64> remaining = relations->moderatorIdsByRoomId(roomId);
        remaining.remove(targetUserId);
        if (remaining.isEmpty())
            return denied(QStringLiteral("Cannot disable the last moderator in this room."));
    }
    return granted();
}

// Any member passes, whatever his role, and an administrator without membership does not.
Permission SetRoomPinnedOrArchivedOrMutedPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId,
                                                                   Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    // The room is looked up before the membership, so a missing room is what gets logged when both
    // are absent.
    if (!records.findRoom(roomId) || !records.findMembership(roomId)) {
        qCritical() << records.denial().denialReason;
        return denied();
    }
    return granted();
}

void SetRoomPinnedOrArchivedOrMutedPermissionWatcher::onEngineEvent(const EngineEvent& event)
{
    if (event.type() != EngineEventType::UserToRoomRelationUpdatedEngineEvent)
        return;
    // The cast relies on the type test above; without it another event class would be read as this
    // one. argument<0>() is the roomId of the signature.
    if (static_cast<const UserToRoomRelationUpdatedEngineEvent&>(event).roomId() == argument<0>())
        updatePermission();
}

// Settles the requester's right first and only then examines the target and the room. An
// administrator outside the room can add himself through the self-add rule, but must be a member
// before adding others, since the moderation rule demands membership.
Permission AddUserToPublicRoomPermissionWatcher::decide(qint64 targetUserId, qint64 roomId, qint64 requesterUserId,
                                                        Engine* engine)
{
    // Joining by oneself adds only oneself; adding anyone else needs the right to manage the room.
    const bool mayAdd = ModeratePublicRoomPermissionWatcher::decide(roomId, requesterUserId, engine).isGranted ||
                        (targetUserId == requesterUserId &&
                         CanUserSelfAddToRoomPermissionWatcher::decide(roomId, requesterUserId, engine).isGranted);
    if (!mayAdd)
        return denied();
    if (engine->userEngine()->findUserByUserId(targetUserId).isNull())
        return denied(QStringLiteral("User is not exists"));
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return denied(QStringLiteral("Room is not exists"));
    if (room.roomType() != RoomType::Public)
        return denied(QStringLiteral("RoomType is not Public"));
    // A second add of the same user is refused, including a moderator or administrator who tries
    // to add himself to a room he is already in.
    if (!engine->userToRoomRelationEngine()->findUserToRoomRelation(targetUserId, roomId).isNull())
        return denied(QStringLiteral("User is already in Room"));
    return granted();
}

// Grants only if the single-room decision grants for every id. An empty set is granted, because
// the loop finds nothing to refuse.
Permission AddUserToPublicRoomsPermissionWatcher::decide(qint64 targetUserId, const FlatSet<qint64>& roomIds,
                                                         qint64 requesterUserId, Engine* engine)
{
    for (const qint64 roomId : roomIds) {
        const Permission permission =
            AddUserToPublicRoomPermissionWatcher::decide(targetUserId, roomId, requesterUserId, engine);
        // Returns the first refusal unchanged, so its reason reaches the caller. If the second of
        // three rooms visited refuses, the third is not examined.
        if (!permission.isGranted)
            return permission;
    }
    return granted();
}

// Splits on who is acting: moderation rights are tested first for another user, while the
// self-removal rule is tested last for oneself.
Permission RemoveUserFromPublicRoomPermissionWatcher::decide(qint64 targetUserId, qint64 roomId, qint64 requesterUserId,
                                                             Engine* engine)
{
    if (targetUserId != requesterUserId &&
        !ModeratePublicRoomPermissionWatcher::decide(roomId, requesterUserId, engine).isGranted)
        return denied();
    UserToRoomRelationEngine* relations = engine->userToRoomRelationEngine();
    const UserToRoomRelation target = relations->findUserToRoomRelation(targetUserId, roomId);
    if (target.isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(targetUserId, roomId));
    // Holds for administrators and for the moderator himself. It has to come before the
    // self-removal rule, which lets any moderator leave: with a count of 1 the removal is refused,
    // with 2 it goes on.
    if (target.properties().isModerator() && relations->moderatorIdsByRoomId(roomId).size() < 2)
        return denied(QStringLiteral("Removing last Moderator from Public Room is forbidden"));
    if (targetUserId == requesterUserId &&
        !CanUserSelfRemoveFromRoomPermissionWatcher::decide(roomId, requesterUserId, engine).isGranted)
        return denied();
    return granted();
}

// Grants by widening requirements: an active administrator needs no membership, any member may
// delete a private room, and a public room asks for its moderator.
Permission DeleteRoomPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    if (!records.findActiveRequester() || !records.findRoom(roomId))
        return records.denial();
    if (isActiveAdmin(records.requester()))
        return granted();
    // Placed after the administrator's exit on purpose; moved up into the first lookup it would
    // stop administrators from deleting rooms they have not joined.
    if (!records.findMembership(roomId))
        return records.denial();
    const RoomType type = records.room().roomType();
    if (type == RoomType::Private)
        return granted();
    if (type == RoomType::Public && records.membership().properties().isModerator())
        return granted();
    return denied(QStringLiteral("Unhandled RoomType:") + type.name());
}

namespace
{
// Joining and leaving by oneself concern public rooms only: nothing when the room is one, else why not.
std::optional<Permission> refuseUnlessPublicRoom(PermissionLookup& records, qint64 roomId)
{
    // On success the room stays loaded in the caller's records, which is why both callers can read
    // records.room() afterwards without another lookup.
    if (!records.findRoom(roomId))
        return records.denial();
    if (records.room().roomType() != RoomType::Public)
        return Permission(false, QStringLiteral("Only RoomType::Public is allowed"));
    return std::nullopt;
}
}

// Does not test whether the requester is already a member; the add decision does that for its
// target.
Permission CanUserSelfAddToRoomPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    // The condition tests whether a refusal is present, not its isGranted value; an empty optional
    // lets the decision continue.
    if (const std::optional<Permission> refusal = refuseUnlessPublicRoom(records, roomId))
        return *refusal;
    // An active administrator may join even when the room's own setting forbids it.
    if (isActiveAdmin(requesterUserId, engine) || records.room().properties().canUserSelfAddToThisRoom())
        return granted();
    return denied();
}

// Neither membership nor the last-moderator rule is tested here. The remove decision covers both
// before it calls this one, so a direct caller gets only the room type and the right to leave.
Permission CanUserSelfRemoveFromRoomPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    if (const std::optional<Permission> refusal = refuseUnlessPublicRoom(records, roomId))
        return *refusal;
    // Moderators and active administrators may leave even when the room's setting keeps ordinary
    // members in.
    if (isRoomModerator(requesterUserId, roomId, engine) || isActiveAdmin(requesterUserId, engine) ||
        records.room().properties().canUserSelfRemoveFromThisRoom())
        return granted();
    return denied();
}
