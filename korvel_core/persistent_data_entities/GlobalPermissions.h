#pragma once

// The seven server-wide abilities of a user, one PermissionState each. The same type serves every
// layer: the server's basic set, a user's personal set, and the effective set merged from them.
// A plain value; any thread. A default set is all Inherited.
//
// Byte form: see PermissionSet.h (keys 1 to 7). An older form, an ArgList of two Bools
// (canCreatePrivateRoom, canCreatePublicRoom; the other five Granted), is still read.

#include <persistent_data_entities/PermissionSet.h>

#include <QList>

#include <concepts>

#define KORVEL_GLOBAL_PERMISSIONS_FIELDS(X)                                                        \
    X(1, canCreatePrivateRoom, CanCreatePrivateRoom)                                              \
    X(2, canCreatePublicRoom, CanCreatePublicRoom)                                                \
    X(3, canSeeOtherUsersPropertiesPersonalDetails, CanSeeOtherUsersPropertiesPersonalDetails)    \
    X(4, canChangePassword, CanChangePassword)                                                    \
    X(5, uiCanSeeTaskBoard, UiCanSeeTaskBoard)                                                    \
    X(6, uiCanSeeMeetingBoard, UiCanSeeMeetingBoard)                                              \
    X(7, canRenewWebApiAccessToken, CanRenewWebApiAccessToken)

class GlobalPermissions : public PermissionSet<GlobalPermissions, 7>
{
public:
    GlobalPermissions() = default;
    // The seven states in field order.
    template <typename... S>
        requires(sizeof...(S) == kCount && (std::convertible_to<S, PermissionState> && ...))
    GlobalPermissions(const S&... states) : PermissionSet({PermissionState(states)...})
    {
    }

    KORVEL_GLOBAL_PERMISSIONS_FIELDS(KORVEL_PERMISSION_ACCESSORS)

    // All Inherited when the bytes are neither form.
    using PermissionSet::fromByteArray;
    // False (logged), leaving `*out` untouched, when the bytes are neither form.
    static bool fromByteArray(const QByteArray& bytes, GlobalPermissions* out);

    // Per permission, the state of the last layer that is not Inherited; Inherited when none is.
    static GlobalPermissions merge(const QList<GlobalPermissions>& layers);

    // The server-wide basic set from its stored bytes: laid over allGranted, so what is stored as
    // Inherited, or not stored, is Granted. A damaged set must not grant what it may have denied:
    // bytes that do not parse give allDenied, and a present key that holds no known state is
    // Denied, both logged. (With nothing stored at all, the basic set is allGranted.)
    static GlobalPermissions basicFromByteArray(const QByteArray& storedBytes);

    QString toString() const;

private:
    static bool readEitherForm(const QByteArray& bytes, GlobalPermissions* out, UnknownState unknown);
};
