#pragma once

// The 24 abilities of a user inside one room, one PermissionState each. The same type serves every
// layer: the server's basic sets for public and private rooms, a room's specific set, a member's
// personal set, and the effective set merged from them. A plain value; any thread. A default set
// is all Inherited.
//
// Byte form: see PermissionSet.h (keys 1 to 24).

#include <persistent_data_entities/PermissionSet.h>

#include <QList>

#include <concepts>
#include <utility>

#define KORVEL_ROOM_PERMISSIONS_FIELDS(X)                                                                           \
    X(1, canSendTextMessagesInMainThread, CanSendTextMessagesInMainThread)                                         \
    X(2, canSendTextMessagesInDiscussion, CanSendTextMessagesInDiscussion)                                         \
    X(3, canEditOrDeleteOwnTextMessagesInMainThread, CanEditOrDeleteOwnTextMessagesInMainThread)                   \
    X(4, canEditOrDeleteOwnTextMessagesInDiscussion, CanEditOrDeleteOwnTextMessagesInDiscussion)                   \
    X(5, canAttachOrDeleteFilesInOwnTextMessagesInMainThread, CanAttachOrDeleteFilesInOwnTextMessagesInMainThread) \
    X(6, canAttachOrDeleteFilesInOwnTextMessagesInDiscussion, CanAttachOrDeleteFilesInOwnTextMessagesInDiscussion) \
    X(7, canSendFilesIntoRoomInMainThread, CanSendFilesIntoRoomInMainThread)                                       \
    X(8, canSendFilesIntoRoomInDiscussion, CanSendFilesIntoRoomInDiscussion)                                       \
    X(9, canReactToTextMessagesWithEmojiInMainThread, CanReactToTextMessagesWithEmojiInMainThread)                 \
    X(10, canReactToTextMessagesWithEmojiInDiscussion, CanReactToTextMessagesWithEmojiInDiscussion)                \
    X(11, canChangePropertiesOfUnrelatedIssues, CanChangePropertiesOfUnrelatedIssues)                              \
    X(12, canRecordMeetings, CanRecordMeetings)                                                                    \
    X(13, canUseIntercom, CanUseIntercom)                                                                          \
    X(14, canIntercomListen, CanIntercomListen)                                                                    \
    X(15, canIntercomTalk, CanIntercomTalk)                                                                        \
    X(16, canIntercomWatchVideo, CanIntercomWatchVideo)                                                            \
    X(17, canIntercomStreamVideo, CanIntercomStreamVideo)                                                          \
    X(18, canShareScreen, CanShareScreen)                                                                          \
    X(19, canSendNudge, CanSendNudge)                                                                              \
    X(20, uiCanSeeWhoReadTextMessageInMainThread, UiCanSeeWhoReadTextMessageInMainThread)                          \
    X(21, uiCanSeeWhoReadTextMessageInDiscussion, UiCanSeeWhoReadTextMessageInDiscussion)                          \
    X(22, uiCanSeeRoomSidebar, UiCanSeeRoomSidebar)                                                                \
    X(23, canCreateIssues, CanCreateIssues)                                                                        \
    X(24, canCreateMeetings, CanCreateMeetings)

class RoomPermissions : public PermissionSet<RoomPermissions, 24>
{
public:
    // A layer of a merge: the set, and whether the layer may only restrict (deny or inherit).
    using Layer = std::pair<RoomPermissions, bool>;

    RoomPermissions() = default;
    // The 24 states in field order.
    template <typename... S>
        requires(sizeof...(S) == kCount && (std::convertible_to<S, PermissionState> && ...))
    RoomPermissions(const S&... states) : PermissionSet({PermissionState(states)...})
    {
    }

    KORVEL_ROOM_PERMISSIONS_FIELDS(KORVEL_PERMISSION_ACCESSORS)

    // The main-thread variant (false) or the discussion variant (true) of a message action.
    const PermissionState& canSendTextMessages(bool inDiscussion) const { return state(inDiscussion ? 2 : 1); }
    const PermissionState& canEditOrDeleteOwnTextMessages(bool inDiscussion) const
    {
        return state(inDiscussion ? 4 : 3);
    }
    const PermissionState& canAttachOrDeleteFilesInOwnTextMessages(bool inDiscussion) const
    {
        return state(inDiscussion ? 6 : 5);
    }
    const PermissionState& canSendFilesIntoRoom(bool inDiscussion) const { return state(inDiscussion ? 8 : 7); }

    // All Inherited when the bytes are no ArgMap.
    using PermissionSet::fromByteArray;
    // False (logged), leaving `*out` untouched, when the bytes are no ArgMap.
    static bool fromByteArray(const QByteArray& bytes, RoomPermissions* out);

    // Per permission, the layers resolved by RoomPermissionsChain: with no restricting layer, the
    // state of the last layer that is not Inherited; Inherited when none is.
    static RoomPermissions merge(const QList<Layer>& layers);

    // A basic room set from its stored bytes: laid over allGranted, so what is stored as Inherited,
    // or not stored, is Granted. A damaged set must not grant what it may have denied: bytes that
    // do not parse give allDenied, and a present key that holds no known state is Denied, both
    // logged. (With nothing stored at all, the basic set is allGranted.)
    static RoomPermissions basicFromByteArray(const QByteArray& storedBytes);

    // Each state shows as its number.
    QString toString() const;

private:
    static bool readStored(const QByteArray& bytes, RoomPermissions* out, UnknownState unknown);
};
