#pragma once

// A user's effective permissions: the stored layers (server-wide basic sets, the user's personal
// global set, a room's specific set, a member's personal set) merged into sets in which every
// value is Granted or Denied. Only reads, through the engine; nothing is cached, so each call sees
// the current data. Main thread only, like the engine.
//
// Merging (PermissionStateChain): a restrictive layer may only deny or pass, and the layer above
// it cannot grant what the lowest layer denies. Global permissions stack the basic and the
// personal set; a public room stacks the basic public set, the room's specific set (restrictive)
// and the member's personal set, the last two left out for the room's moderator; a private room
// uses the basic private set alone.

#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/RoomPermissions.h>
#include <persistent_data_entities/TextMessage.h>

class Engine;

namespace PermissionUtil
{
// All seven Denied for a user id that matches no user.
GlobalPermissions effectiveGlobalPermissions(qint64 userId, Engine* engine);

// All 24 Denied without a membership, user or room; all Granted for an Active administrator who
// is a member.
RoomPermissions effectiveRoomPermissions(qint64 userId, qint64 roomId, Engine* engine);

// Inherited becomes Denied, then a denied permission denies the ones that depend on it, each step
// once and in order (a later step sees what an earlier one denied).
RoomPermissions resolveRoomPermissions(const RoomPermissions& permissions);

// The message a new attachment goes to, as a CreateAttachmentRequest names it: the message of
// `textMessageId`, or, when that is -1, the requester's last message in `roomId`; null when there
// is none. The permission check and the request's handler both use it, so they agree.
TextMessage textMessageForNewAttachment(qint64 requesterUserId, qint64 roomId, qint64 textMessageId, Engine* engine);

inline bool isGranted(const PermissionState& state)
{
    return state == PermissionState::Granted;
}
}
