#pragma once

// Users, rooms and permissions: the family's message classes, each declared from its field list
// (MessageFields.h) under the comment that gives its wire layout and quirks; their bodies are in
// UserRoomMessages.cpp. Plain values like every message; any thread.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>
#include <client_server_protocol/src/impl/UserToImport.h>

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/RoomPermissions.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserPictureProperties.h>
#include <persistent_data_entities/UserProperties.h>
#include <persistent_data_entities/UserStatus.h>
#include <persistent_data_entities/UsersToRoomsChart.h>

#include <QMap>

// The serializers that fields name as codecs are needed whole only where the bodies are compiled: the
// family's source includes them.
namespace client_server_protocol_impl
{
class UserPictureSerializer;
class UserSerializer;
}

namespace client_server_protocol
{
// Users.

// An administrator creates a local user account; answered by CreateUserResponse. The password
// travels in clear and shows only by its length. The profile is optional and read without a check: a
// missing or mistyped one is the profile of an empty map.
#define KORVEL_FIELDS_CreateUserRequest(F) \
    F(QString, userName, {}, Plain)        \
    F(QString, password, {}, Length)       \
    F(UserProperties, userProperties, {}, ByText<UncheckedRecord>)
KORVEL_REQUEST_CLASS(CreateUserRequest)

// The answer to a CreateUserRequest: the user the server created (a null user with an error), in
// the client-bound user form (impl/UserSerializer.h), after the request id and the error. The
// user's password hash is blanked when the message is built or read, so that no handler or copy
// carries one.
#define KORVEL_FIELDS_CreateUserResponse(F) \
    F(User, createdUser, {}, ByText<Hashless<Serialized<client_server_protocol_impl::UserSerializer>>>)
KORVEL_RESPONSE_CLASS(CreateUserResponse)

// An administrator creates many local users at once, each with its profile and rooms; answered by
// ImportUsersResponse. The users travel in the import list form (impl/UserToImport.h), passwords in
// clear; the debug text shows only their number. The request is null only when one entry fails to
// decode: users bytes that are no argument list give a request without users.
namespace message_fields
{
// Shown by their number.
struct ImportList : BySize<Record>
{
    static bool decode(const ArgList& args, qint64 index, QList<UserToImport>* out)
    {
        return usersFromArgs(bytesAt(args, index), out);
    }
    static void write(ArgList& args, const QList<UserToImport>& users) { args.append(usersToArgs(users)); }
};
}

#define KORVEL_FIELDS_ImportUsersRequest(F) \
    F(QList<UserToImport>, usersToImport, {}, ImportList)
KORVEL_REQUEST_CLASS(ImportUsersRequest)

// The answer to an ImportUsersRequest, sent after the import has run: request id and error only.
// Entries that the import skipped are logged on the server, not reported here.
KORVEL_FIELDLESS_RESPONSE_CLASS(ImportUsersResponse)

// An administrator renames a user account; answered by SetUserNameResponse.
#define KORVEL_FIELDS_SetUserNameRequest(F) \
    F(qint64, userId, 0, Plain)             \
    F(QString, userName, {}, Plain)
KORVEL_REQUEST_CLASS(SetUserNameRequest)

// The answer to a SetUserNameRequest: the request id, the error and the user the request was to
// rename.
#define KORVEL_FIELDS_SetUserNameResponse(F) \
    F(qint64, userId, {}, Plain)
KORVEL_RESPONSE_CLASS(SetUserNameResponse)

// A user or an administrator changes a password; answered by SetUserPasswordResponse. The
// passwords travel in clear and show only by their lengths.
#define KORVEL_FIELDS_SetUserPasswordRequest(F) \
    F(qint64, userId, 0, Plain)                 \
    F(QString, currentPassword, {}, Length)     \
    F(QString, newPassword, {}, Length)
KORVEL_REQUEST_CLASS(SetUserPasswordRequest)

// The answer to a SetUserPasswordRequest: the request id, the error and the user the request was to
// change the password of.
#define KORVEL_FIELDS_SetUserPasswordResponse(F) \
    F(qint64, userId, {}, Plain)
KORVEL_RESPONSE_CLASS(SetUserPasswordResponse)

// An administrator resets a user's password to a temporary one that the user must change;
// answered by ForceUserToChangeItsPasswordResponse.
#define KORVEL_FIELDS_ForceUserToChangeItsPasswordRequest(F) \
    F(qint64, userId, 0, Plain)
KORVEL_REQUEST_CLASS(ForceUserToChangeItsPasswordRequest)

// The answer to a ForceUserToChangeItsPasswordRequest: the user and the temporary password now set
// for it, in clear, for the administrator who asked; the debug text shows only its length. An
// error answer still carries the user id, with an empty password.
#define KORVEL_FIELDS_ForceUserToChangeItsPasswordResponse(F) \
    F(qint64, userId, 0, Plain)                               \
    F(QString, newTemporaryPassword, {}, Length)
KORVEL_RESPONSE_CLASS(ForceUserToChangeItsPasswordResponse)

// A client replaces the personal profile fields of a user; answered by
// SetUserProfileFieldsResponse, request id and error only. The profile is required; bytes that are no
// profile read as the default one.
#define KORVEL_FIELDS_SetUserProfileFieldsRequest(F) \
    F(qint64, userId, 0, Plain)                      \
    F(UserProperties, userProfileFields, {}, Record)
KORVEL_REQUEST_CLASS(SetUserProfileFieldsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetUserProfileFieldsResponse)

// An administrator grants or takes away the administrator role; answered by
// SetUserAdminRoleResponse, request id and error only.
#define KORVEL_FIELDS_SetUserAdminRoleRequest(F) \
    F(qint64, userId, 0, Plain)                  \
    F(bool, isAdmin, false, Plain)
KORVEL_REQUEST_CLASS(SetUserAdminRoleRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetUserAdminRoleResponse)

// An administrator activates, suspends or starts the deletion of a user account; answered by
// SetUserStatusResponse, request id and error only. A status number outside the table reads as
// "Suspended" and marks the request (OutOfTableEnumeration.h), so that request processing refuses
// it instead of suspending the user. The null request holds user id 0, "Active".
#define KORVEL_FIELDS_SetUserStatusRequest(F) \
    F(qint64, userId, 0, Plain)               \
    F(UserStatus, userStatus, UserStatus::Active, MarkedEnum<qint8>)
KORVEL_REQUEST_CLASS_WITH_BASE(SetUserStatusRequest, OutOfTableEnumerationMark)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetUserStatusResponse)

// A client sets a user's picture, or removes it with empty image data; answered by
// SetUserPictureResponse, request id and error only. The properties record has no fields: any bytes
// there are read and dropped. Never compressed; the debug text shows the image by its size.
#define KORVEL_FIELDS_SetUserPictureRequest(F) \
    F(qint64, userId, 0, Plain)                \
    F(QByteArray, userPictureData, {}, Size)   \
    F(UserPictureProperties, userPictureProperties, {}, Record)
KORVEL_REQUEST_CLASS(SetUserPictureRequest,
    SetUserPictureRequest(int requestId, qint64 userId, const QByteArray& userPictureData)
        : SetUserPictureRequest(requestId, userId, userPictureData, UserPictureProperties()) {})

KORVEL_FIELDLESS_RESPONSE_CLASS(SetUserPictureResponse)

// Asks for one user's picture unless the copy the client holds, known by its last-modified time, is
// current.
#define KORVEL_FIELDS_UserPictureRequest(F) \
    F(qint64, userId, 0, Plain)             \
    F(qint64, userPictureLastModifiedUtcMillis, 0, Plain)
KORVEL_REQUEST_CLASS(UserPictureRequest)

// The answer to a UserPictureRequest: whether the user has a picture newer than the client's, and
// then the picture (impl/UserPictureSerializer.h). No error on the wire; never compressed. A status
// byte outside the table reads as StatusNotModified, so the client keeps what it has. The null
// message holds StatusNotModified, user 0 and the null picture.
struct UserPictureStatus
{
    enum class Status : signed char
    {
        // The user has no picture.
        StatusNotFound = 0,
        // The client's picture is current.
        StatusNotModified = 1,
        CreatedOrUpdated = 2,
    };

    // Unknown values log "Unexpected statusValue:" and give StatusNotModified.
    static Status castToStatus(signed char value);
    // Unknown values log "Unexpected status:" and print their number.
    static QString displayName(Status status);
};

namespace message_fields
{
// The status as its Int8, converted by castToStatus once the list read well.
struct PictureStatus : Plain
{
    using Status = UserPictureStatus::Status;
    static constexpr bool kDecodes = true;
    static bool read(const ArgList& args, qint64 index, Status*)
    {
        qint8 value = 0;
        return args.read(index, &value);
    }
    static bool decode(const ArgList& args, qint64 index, Status* out)
    {
        qint8 value = 0;
        args.read(index, &value);
        *out = UserPictureStatus::castToStatus(value);
        return true;
    }
    static void write(ArgList& args, Status status) { args.append(qint8(status)); }
    static void show(ToStringBuilder& builder, const char*, Status status)
    {
        builder.add(QStringLiteral("displayName(m_status)"), UserPictureStatus::displayName(status));
    }
};
}

#define KORVEL_FIELDS_UserPictureResponse(F)                    \
    F(Status, status, Status::StatusNotModified, PictureStatus) \
    F(qint64, userId, 0, Plain)                                 \
    F(UserPicture, userPicture, {}, ByText<Serialized<client_server_protocol_impl::UserPictureSerializer>>)
KORVEL_RESULT_RESPONSE_CLASS_WITH_BASE(UserPictureResponse, UserPictureStatus)

// Asks for the thumbnails of the pictures of several users. The ids are a set: sorted and each once.
// The debug text shows their number, without the request id.
#define KORVEL_FIELDS_UserThumbnailsRequest(F) \
    F(FlatSet<qint64>, userIds, {}, BySize<Ids>)
KORVEL_REQUEST_CLASS(UserThumbnailsRequest)

// The answer to a UserThumbnailsRequest: a thumbnail per user id asked for. On the wire a count,
// then id and bytes pairs in ascending id. No error on the wire; never compressed. A count of 0 or
// less is an empty map, fewer pairs than counted make the list wrong, and of two pairs of one id
// the later one is kept.
using UserThumbnails = QMap<qint64, QByteArray>;

namespace message_fields
{
// The count and the pairs, from `index` to the end of the list; shown by their number.
struct CountedPairs : ByCount<Plain>
{
    static bool read(const ArgList& args, qint64 index, UserThumbnails* out)
    {
        qint32 count = 0;
        bool ok = args.read(index, &count);
        UserThumbnails thumbnails;
        // The count comes from outside: the reads stop at the first missing pair, so a huge count
        // costs no more than the list holds.
        for (qint64 i = 0; ok && i < count; ++i) {
            qint64 userId = 0;
            QByteArray thumbnail;
            ok = args.read(index + 1 + 2 * i, &userId) && args.read(index + 2 + 2 * i, &thumbnail);
            if (ok)
                thumbnails.insert(userId, thumbnail);
        }
        if (ok)
            *out = thumbnails;
        return ok;
    }
    static void write(ArgList& args, const UserThumbnails& thumbnails)
    {
        args.append(qint32(thumbnails.size()));
        for (auto it = thumbnails.cbegin(); it != thumbnails.cend(); ++it) {
            args.append(it.key());
            args.append(it.value());
        }
    }
};
}

#define KORVEL_FIELDS_UserThumbnailsResponse(F) \
    F(UserThumbnails, userThumbnails, {}, CountedPairs)
KORVEL_RESULT_RESPONSE_CLASS(UserThumbnailsResponse)

// A client looks for users by name; answered by SearchUserResponse with at most five users whose
// names match the phrase.
#define KORVEL_FIELDS_SearchUserRequest(F) \
    F(QString, searchPhrase, {}, Plain)
KORVEL_REQUEST_CLASS(SearchUserRequest)

// The answer to a SearchUserRequest: the users found, in rank order, in the client-bound user form
// (impl/UserSerializer.h). No error on the wire. Every user's password hash is blanked when the
// message is built or read, so that no handler or copy carries one.
#define KORVEL_FIELDS_SearchUserResponse(F) \
    F(QList<User>, foundUsers, {}, BySize<Hashless<Serialized<client_server_protocol_impl::UserSerializer>>>)
KORVEL_RESULT_RESPONSE_CLASS(SearchUserResponse)

// Asks for the requesting user's users-to-rooms chart, sending the checksum of the chart the client
// holds: when it matches the current one the answer carries the null chart. An empty checksum never
// matches. The debug text shows the checksum in lowercase hexadecimal.
#define KORVEL_FIELDS_UsersToRoomsChartRequest(F) \
    F(QByteArray, slaveChartChecksum, {}, Hex)
KORVEL_REQUEST_CLASS(UsersToRoomsChartRequest)

// The answer to a UsersToRoomsChartRequest: the requester's users-to-rooms chart, or the null chart
// when the checksum the client sent still matches ("your chart is current"). No error on the wire.
//
// The null chart travels as empty bytes and reads back null, so a client can tell "unchanged" from
// a chart that shows nothing (target 0 with empty parts), which travels as such and reads back
// non-null.
#define KORVEL_FIELDS_UsersToRoomsChartResponse(F) \
    F(UsersToRoomsChart, chart, {}, ByText<NullAsEmpty<Serialized<client_server_protocol_impl::NetworkMessageUtil>>>)
KORVEL_RESULT_RESPONSE_CLASS(UsersToRoomsChartResponse)

// Rooms.

// A client creates a public room of the given name; answered by CreatePublicRoomResponse.
// The name is not checked here: request processing judges it.
#define KORVEL_FIELDS_CreatePublicRoomRequest(F) \
    F(QString, roomName, {}, Plain)
KORVEL_REQUEST_CLASS(CreatePublicRoomRequest)

// The answer to a CreatePublicRoomRequest: the id of the new public room, -1 when there is none
// (the error form). The id is required on the wire.
// The created room id -1.
// With NoError.
#define KORVEL_FIELDS_CreatePublicRoomResponse(F) \
    F(qint64, createdRoomId, -1, Plain)
KORVEL_RESULT_RESPONSE_CLASS(CreatePublicRoomResponse)

// A client opens its private room with another user (created when there is none); answered by
// CreatePrivateRoomResponse.
#define KORVEL_FIELDS_CreatePrivateRoomRequest(F) \
    F(qint64, userId, 0, Plain)
KORVEL_REQUEST_CLASS(CreatePrivateRoomRequest)

// The answer to a CreatePrivateRoomRequest: the id of the private room, -1 when there is none
// (the error form). The id is optional: a list of request id and error is a valid answer without a
// room, and an id that is missing or not an Int64 reads as -1.
#define KORVEL_FIELDS_CreatePrivateRoomResponse(F) \
    F(qint64, createdRoomId, -1, Unchecked<-1>)
KORVEL_RESULT_RESPONSE_CLASS(CreatePrivateRoomResponse)

// A client creates a public room of the given name that receives the memberships of another
// public room; answered by ClonePublicRoomResponse.
#define KORVEL_FIELDS_ClonePublicRoomRequest(F) \
    F(qint64, roomIdToBeCloned, 0, Plain)       \
    F(QString, clonedRoomName, {}, Plain)
KORVEL_REQUEST_CLASS(ClonePublicRoomRequest)

// The answer to a ClonePublicRoomRequest: the id of the new room, -1 in the error form. The id is
// required on the wire.
// The created room id -1.
// With NoError.
#define KORVEL_FIELDS_ClonePublicRoomResponse(F) \
    F(qint64, createdRoomId, -1, Plain)
KORVEL_RESULT_RESPONSE_CLASS(ClonePublicRoomResponse)

// A client gives a public room a new name; answered by RenamePublicRoomResponse, request id
// and error only.
#define KORVEL_FIELDS_RenamePublicRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                  \
    F(QString, roomName, {}, Plain)
KORVEL_REQUEST_CLASS(RenamePublicRoomRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(RenamePublicRoomResponse)

// A client deletes a room; answered by DeleteRoomResponse, request id and error only.
#define KORVEL_FIELDS_DeleteRoomRequest(F) \
    F(qint64, roomId, 0, Plain)
KORVEL_REQUEST_CLASS(DeleteRoomRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(DeleteRoomResponse)

// A user made a member of a public room; answered by AddUserToPublicRoomResponse, request id
// and error only.
#define KORVEL_FIELDS_AddUserToPublicRoomRequest(F) \
    F(qint64, userId, 0, Plain)                     \
    F(qint64, roomId, 0, Plain)
KORVEL_REQUEST_CLASS(AddUserToPublicRoomRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(AddUserToPublicRoomResponse)

// A user made a member of several public rooms at once; answered by AddUserToPublicRoomsResponse.
// The room ids are held sorted and once each, so they are written back that way.
#define KORVEL_FIELDS_AddUserToPublicRoomsRequest(F) \
    F(qint64, userId, 0, Plain)                      \
    F(FlatSet<qint64>, roomIds, {}, Ids)
KORVEL_REQUEST_CLASS(AddUserToPublicRoomsRequest)

// The answer to an AddUserToPublicRoomsRequest: the ids of the rooms the user was added to, kept
// as given (order and repeats), after the request id and the error.
#define KORVEL_FIELDS_AddUserToPublicRoomsResponse(F) \
    F(QList<qint64>, userAddedToRoomIds, {}, Plain)
KORVEL_RESPONSE_CLASS(AddUserToPublicRoomsResponse)

// A user removed from a public room; answered by RemoveUserFromPublicRoomResponse, request id
// and error only.
#define KORVEL_FIELDS_RemoveUserFromPublicRoomRequest(F) \
    F(qint64, userId, 0, Plain)                          \
    F(qint64, roomId, 0, Plain)
KORVEL_REQUEST_CLASS(RemoveUserFromPublicRoomRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(RemoveUserFromPublicRoomResponse)

// A member of a public room made its moderator, or relieved of the role; answered by
// SetPublicRoomModeratorResponse, request id and error only.
#define KORVEL_FIELDS_SetPublicRoomModeratorRequest(F) \
    F(qint64, roomId, 0, Plain)                        \
    F(qint64, targetUserId, 0, Plain)                  \
    F(bool, isModerator, false, Plain)
KORVEL_REQUEST_CLASS(SetPublicRoomModeratorRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetPublicRoomModeratorResponse)

// A client sets the switch of a room that makes every newly created user a member; answered by
// SetAutoAddNewUsersToRoomResponse, request id and error only. The flag is required.
#define KORVEL_FIELDS_SetAutoAddNewUsersToRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                          \
    F(bool, autoAddNewUsersToRoom, false, Plain)
KORVEL_REQUEST_CLASS(SetAutoAddNewUsersToRoomRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetAutoAddNewUsersToRoomResponse)

// A client sets the switch of a room that lets users add themselves; answered by
// SetCanUsersSelfAddToRoomResponse, request id and error only. The flag is required.
#define KORVEL_FIELDS_SetCanUsersSelfAddToRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                          \
    F(bool, canUsersSelfAddToRoom, false, Plain)
KORVEL_REQUEST_CLASS(SetCanUsersSelfAddToRoomRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetCanUsersSelfAddToRoomResponse)

// A client sets the switch of a room that lets users remove themselves; answered by
// SetCanUsersSelfRemoveFromRoomResponse, request id and error only. The flag is required.
#define KORVEL_FIELDS_SetCanUsersSelfRemoveFromRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                               \
    F(bool, canUsersSelfRemoveFromRoom, false, Plain)
KORVEL_REQUEST_CLASS(SetCanUsersSelfRemoveFromRoomRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetCanUsersSelfRemoveFromRoomResponse)

// The requesting user marks its own membership of a room archived or not; answered by
// SetRoomArchivedResponse, request id and error only.
// Clients rely on the flag being read only from a list of exactly three elements: with fewer or
// more it is false and the request stays valid.
#define KORVEL_FIELDS_SetRoomArchivedRequest(F) \
    F(qint64, roomId, 0, Plain)                 \
    F(bool, isRoomArchived, false, ExactTail<false>)
KORVEL_REQUEST_CLASS(SetRoomArchivedRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetRoomArchivedResponse)

// The requesting user marks its own membership of a room pinned or not; answered by
// SetRoomPinnedResponse, request id and error only.
// Clients rely on the flag being read only from a list of exactly three elements: with fewer or
// more it is false and the request stays valid.
#define KORVEL_FIELDS_SetRoomPinnedRequest(F) \
    F(qint64, roomId, 0, Plain)               \
    F(bool, isRoomPinned, false, ExactTail<false>)
KORVEL_REQUEST_CLASS(SetRoomPinnedRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetRoomPinnedResponse)

// The requesting user marks its own membership of a room with notifications muted or not; answered by
// SetRoomNotificationsMutedResponse, request id and error only.
// Clients rely on the flag being read only from a list of exactly three elements: with fewer or
// more it is false and the request stays valid.
#define KORVEL_FIELDS_SetRoomNotificationsMutedRequest(F) \
    F(qint64, roomId, 0, Plain)                           \
    F(bool, isRoomNotificationsMuted, false, ExactTail<false>)
KORVEL_REQUEST_CLASS(SetRoomNotificationsMutedRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetRoomNotificationsMutedResponse)

// Permissions.

// A client asks for the server-wide basic global permissions; answered by
// BasicGlobalPermissionsResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(BasicGlobalPermissionsRequest)

// The answer to a BasicGlobalPermissionsRequest: the server-wide basic global permissions. The set
// also reads in its older two-Bool form; bytes of neither form make it null. No error on the wire;
// the error-response form keeps its error in memory for the debug text only.
#define KORVEL_FIELDS_BasicGlobalPermissionsResponse(F) \
    F(GlobalPermissions, basicGlobalPermissions, {}, CheckedRecord)
KORVEL_RESULT_RESPONSE_CLASS(BasicGlobalPermissionsResponse)

// A client stores the server-wide basic global permissions; answered by
// SetBasicGlobalPermissionsResponse, request id and error only. The set also reads in its older
// two-Bool form; bytes of neither form make the request null.
#define KORVEL_FIELDS_SetBasicGlobalPermissionsRequest(F)           \
    F(GlobalPermissions, basicGlobalPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetBasicGlobalPermissionsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetBasicGlobalPermissionsResponse)

// A client asks for the server-wide basic permissions of public rooms; answered by
// BasicPublicRoomPermissionsResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(BasicPublicRoomPermissionsRequest)

// The answer to a BasicPublicRoomPermissionsRequest: the server-wide basic permissions of public
// rooms; bytes that are no permission set make it null. No error on the wire; the error-response
// form keeps its error in memory for the debug text only.
#define KORVEL_FIELDS_BasicPublicRoomPermissionsResponse(F) \
    F(RoomPermissions, basicPublicRoomPermissions, {}, CheckedRecord)
KORVEL_RESULT_RESPONSE_CLASS(BasicPublicRoomPermissionsResponse)

// A client stores the server-wide basic permissions of public rooms; answered by
// SetBasicPublicRoomPermissionsResponse, request id and error only. Bytes that are no permission set
// make the request null.
#define KORVEL_FIELDS_SetBasicPublicRoomPermissionsRequest(F)         \
    F(RoomPermissions, basicPublicRoomPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetBasicPublicRoomPermissionsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetBasicPublicRoomPermissionsResponse)

// A client asks for the server-wide basic permissions of private rooms; answered by
// BasicPrivateRoomPermissionsResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(BasicPrivateRoomPermissionsRequest)

// The answer to a BasicPrivateRoomPermissionsRequest: the server-wide basic permissions of private
// rooms; bytes that are no permission set make it null. No error on the wire; the error-response
// form keeps its error in memory for the debug text only.
#define KORVEL_FIELDS_BasicPrivateRoomPermissionsResponse(F) \
    F(RoomPermissions, basicPrivateRoomPermissions, {}, CheckedRecord)
KORVEL_RESULT_RESPONSE_CLASS(BasicPrivateRoomPermissionsResponse)

// A client stores the server-wide basic permissions of private rooms; answered by
// SetBasicPrivateRoomPermissionsResponse, request id and error only. Bytes that are no permission set
// make the request null.
#define KORVEL_FIELDS_SetBasicPrivateRoomPermissionsRequest(F)         \
    F(RoomPermissions, basicPrivateRoomPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetBasicPrivateRoomPermissionsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetBasicPrivateRoomPermissionsResponse)

// A client stores the personal global permissions of one user; answered by
// SetPersonalGlobalPermissionsResponse, request id and error only. The set also reads in its older
// two-Bool form.
#define KORVEL_FIELDS_SetPersonalGlobalPermissionsRequest(F)           \
    F(qint64, userId, 0, Plain)                                        \
    F(GlobalPermissions, personalGlobalPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetPersonalGlobalPermissionsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetPersonalGlobalPermissionsResponse)

// A client stores the personal permissions of one member in one room; answered by
// SetPersonalRoomPermissionsResponse, request id and error only. The user comes before the room on
// the wire, the room before the user in the debug text. Bytes that are no permissions make the
// request wrong.
#define KORVEL_FIELDS_SetPersonalRoomPermissionsRequest(F) \
    F(qint64, userId, 0, Plain)                            \
    F(qint64, roomId, 0, Plain)                            \
    F(RoomPermissions, personalRoomPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetPersonalRoomPermissionsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetPersonalRoomPermissionsResponse)

// A client stores the specific permissions of one room; answered by
// SetSpecificRoomPermissionsResponse, request id and error only.
#define KORVEL_FIELDS_SetSpecificRoomPermissionsRequest(F)         \
    F(qint64, roomId, 0, Plain)                                    \
    F(RoomPermissions, specificRoomPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetSpecificRoomPermissionsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetSpecificRoomPermissionsResponse)
}
