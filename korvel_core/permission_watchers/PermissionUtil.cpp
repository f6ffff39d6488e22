/*
 * Turns stored permission layers into final answers. Both merging functions load the records, give
 * up with an all-denied set when one is missing, stack the layers in a chain and settle what is
 * left Inherited. Room permissions have extra exits for administrators and private rooms, and both
 * room paths that read settings end in resolveRoomPermissions, where dependencies are applied.
 * Nothing is written back: the changes are made to local copies.
 */
#include "PermissionUtil.h"

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>

#include <persistent_data_entities/GlobalPermissionsChain.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomPermissionsChain.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <initializer_list>

namespace PermissionUtil
{
GlobalPermissions effectiveGlobalPermissions(qint64 userId, Engine* engine)
{
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return GlobalPermissions::allDenied();
    GlobalPermissionsChain chain;
    // The order of the appends is the order of the layers: the server-wide set is the lowest, the
    // personal one lies above it.
    chain.append(engine->serverPropertyEngine()->basicGlobalPermissions());
    chain.append(user.properties().personalGlobalPermissions());
    GlobalPermissions permissions = chain.resolve();
    // Keys start at 1 and kCount is itself a key, hence the inclusive bound. What no layer decided
    // ends as Denied.
    for (int key = 1; key <= GlobalPermissions::kCount; ++key) {
        if (permissions.state(key) == PermissionState::Inherited)
            permissions.setState(key, PermissionState::Denied);
    }
    // Must follow the loop above: a canChangePassword left Inherited has become Denied by now and
    // takes the token right with it, even if that was Granted.
    if (permissions.canChangePassword() == PermissionState::Denied)
        permissions.setCanRenewWebApiAccessToken(PermissionState::Denied);
    return permissions;
}

RoomPermissions effectiveRoomPermissions(qint64 userId, qint64 roomId, Engine* engine)
{
    // Looked up first, so an administrator outside the room gets everything denied before the
    // shortcut below is reached.
    const UserToRoomRelation relation = engine->userToRoomRelationEngine()->findUserToRoomRelation(userId, roomId);
    if (relation.isNull())
        return RoomPermissions::allDenied();
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return RoomPermissions::allDenied();
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return RoomPermissions::allDenied();
    // Skips the settings and the dependency rules alike, so no server or room setting can restrict
    // an Active administrator who is a member. An inactive one goes on as an ordinary member.
    if (user.isAdmin() && user.status() == UserStatus::Active)
        return RoomPermissions::allGranted();
    // No chain is needed for a single layer, but Inherited values and dependencies still have to
    // be settled.
    if (room.roomType() == RoomType::Private)
        return resolveRoomPermissions(engine->serverPropertyEngine()->basicPrivateRoomPermissions());

    RoomPermissionsChain chain;
    chain.append(engine->serverPropertyEngine()->basicPublicRoomPermissions(), false);
    // For a moderator the chain holds the basic public set alone, so a right denied in the room's
    // specific set stays open, while one denied server-wide does not.
    if (!relation.properties().isModerator()) {
        chain.append(room.properties().specificRoomPermissions(), true);
        chain.append(relation.properties().personalRoomPermissions(), false);
    }
    return resolveRoomPermissions(chain.resolve());
}

RoomPermissions resolveRoomPermissions(const RoomPermissions& permissions)
{
    RoomPermissions resolved = permissions;
    // Runs before the dependency rules, so an Inherited parent counts as denied and pulls its
    // dependents down.
    for (int key = 1; key <= RoomPermissions::kCount; ++key) {
        if (resolved.state(key) == PermissionState::Inherited)
            resolved.setState(key, PermissionState::Denied);
    }
    using Setter = void (RoomPermissions::*)(const PermissionState&);
    // Can only take rights away: a parent that is Granted leaves its dependents as they were.
    const auto denyWhenDenied = [&resolved](const PermissionState& state, std::initializer_list<Setter> dependents) {
        if (state != PermissionState::Denied)
            return;
        for (const Setter set : dependents)
            (resolved.*set)(PermissionState::Denied);
    };
    denyWhenDenied(resolved.canSendTextMessagesInMainThread(),
                   {&RoomPermissions::setCanEditOrDeleteOwnTextMessagesInMainThread,
                    &RoomPermissions::setCanAttachOrDeleteFilesInOwnTextMessagesInMainThread,
                    &RoomPermissions::setCanSendFilesIntoRoomInMainThread, &RoomPermissions::setCanCreateIssues,
                    &RoomPermissions::setCanCreateMeetings});
    // Matters when sending is Granted but editing is Denied: attaching is then denied here, though
    // the rule above left it alone.
    denyWhenDenied(resolved.canEditOrDeleteOwnTextMessagesInMainThread(),
                   {&RoomPermissions::setCanAttachOrDeleteFilesInOwnTextMessagesInMainThread});
    // Discussions are judged apart from the main thread, so a denial in one does not spread to the
    // other.
    denyWhenDenied(resolved.canSendTextMessagesInDiscussion(),
                   {&RoomPermissions::setCanEditOrDeleteOwnTextMessagesInDiscussion,
                    &RoomPermissions::setCanAttachOrDeleteFilesInOwnTextMessagesInDiscussion,
                    &RoomPermissions::setCanSendFilesIntoRoomInDiscussion});
    denyWhenDenied(resolved.canEditOrDeleteOwnTextMessagesInDiscussion(),
                   {&RoomPermissions::setCanAttachOrDeleteFilesInOwnTextMessagesInDiscussion});
    // Recording meetings falls together with the four intercom rights when the intercom is denied.
    denyWhenDenied(resolved.canUseIntercom(),
                   {&RoomPermissions::setCanIntercomListen, &RoomPermissions::setCanIntercomTalk,
                    &RoomPermissions::setCanIntercomWatchVideo, &RoomPermissions::setCanIntercomStreamVideo,
                    &RoomPermissions::setCanRecordMeetings});
    // Reactions, unrelated issues, screen sharing, nudges and the ui flags depend on nothing.
    return resolved;
}

TextMessage textMessageForNewAttachment(qint64 requesterUserId, qint64 roomId, qint64 textMessageId, Engine* engine)
{
    TextMessageEngine* textMessages = engine->textMessageEngine();
    // The requester and the room count only for -1; an explicit id is looked up by itself.
    if (textMessageId == -1)
        return textMessages->lastTextMessageByUserIdAndRoomId(requesterUserId, roomId);
    return textMessages->findTextMessageByTextMessageId(textMessageId);
}
}
