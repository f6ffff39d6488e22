// Users, rooms and permissions: the parsers, writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/UserRoomMessages.h>

#include <client_server_protocol/src/MessageFieldsImpl.h>
#include <client_server_protocol/src/impl/UserPictureSerializer.h>
#include <client_server_protocol/src/impl/UserSerializer.h>

#include <QDebug>

namespace client_server_protocol
{
namespace
{
// The room before the user in the debug text, unlike the wire, and no request id.
constexpr message_fields::Form kPersonalPermissionsForm{.requestIdLabel = nullptr, .showsSecondFirst = true};
}

// One line per message class, the request before its response, in alphabetical order. A class
// declared in the header but not listed here would have no bodies to link against. The second
// argument picks the form and has to agree with the layout given in the header: kNoWireError goes
// to the responses described there as having no error on the wire, and kNoRequestIdEntry to
// requests whose debug text leaves the request id out. SetPersonalRoomPermissionsRequest alone
// takes the local form, for its swapped debug order.
KORVEL_DEFINE_MESSAGE(AddUserToPublicRoomRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(AddUserToPublicRoomResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(AddUserToPublicRoomsRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(AddUserToPublicRoomsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(BasicGlobalPermissionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(BasicGlobalPermissionsResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(BasicPrivateRoomPermissionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(BasicPrivateRoomPermissionsResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(BasicPublicRoomPermissionsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(BasicPublicRoomPermissionsResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(ClonePublicRoomRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(ClonePublicRoomResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(CreatePrivateRoomRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(CreatePrivateRoomResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(CreatePublicRoomRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(CreatePublicRoomResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(CreateUserRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(CreateUserResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(DeleteRoomRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(DeleteRoomResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(ForceUserToChangeItsPasswordRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(ForceUserToChangeItsPasswordResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(ImportUsersRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(ImportUsersResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(RemoveUserFromPublicRoomRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(RemoveUserFromPublicRoomResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(RenamePublicRoomRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(RenamePublicRoomResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SearchUserRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SearchUserResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(SetAutoAddNewUsersToRoomRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetAutoAddNewUsersToRoomResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetBasicGlobalPermissionsRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetBasicGlobalPermissionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetBasicPrivateRoomPermissionsRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetBasicPrivateRoomPermissionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetBasicPublicRoomPermissionsRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetBasicPublicRoomPermissionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetCanUsersSelfAddToRoomRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetCanUsersSelfAddToRoomResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetCanUsersSelfRemoveFromRoomRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetCanUsersSelfRemoveFromRoomResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetPersonalGlobalPermissionsRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetPersonalGlobalPermissionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetPersonalRoomPermissionsRequest, kPersonalPermissionsForm)
KORVEL_DEFINE_MESSAGE(SetPersonalRoomPermissionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetPublicRoomModeratorRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetPublicRoomModeratorResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetRoomArchivedRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetRoomArchivedResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetRoomNotificationsMutedRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetRoomNotificationsMutedResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetRoomPinnedRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetRoomPinnedResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetSpecificRoomPermissionsRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetSpecificRoomPermissionsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserAdminRoleRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetUserAdminRoleResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserNameRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetUserNameResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserPasswordRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetUserPasswordResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserPictureRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetUserPictureResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserProfileFieldsRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetUserProfileFieldsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetUserStatusRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(SetUserStatusResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserPictureRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserPictureResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(UserThumbnailsRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(UserThumbnailsResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(UsersToRoomsChartRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UsersToRoomsChartResponse, kNoWireError)

UserPictureStatus::Status UserPictureStatus::castToStatus(signed char value)
{
    // These numbers are the wire format and must match the enumerators' values, because
    // PictureStatus::write() sends the enumerator's own number. So CreatedOrUpdated is written as
    // 2 and comes back here as CreatedOrUpdated. A new status needs a case here as well as in
    // displayName(), or it would be read as StatusNotModified.
    switch (value) {
    case 0:
        return Status::StatusNotFound;
    case 1:
        return Status::StatusNotModified;
    case 2:
        return Status::CreatedOrUpdated;
    }
    // Reached for bytes outside 0 to 2, such as 3 or -1. PictureStatus::decode() returns true
    // whatever comes out of here, so this log line is the one trace that the byte was unknown.
    qCritical() << "Unexpected statusValue:" << int(value);
    // The original number is lost at this point: a response read with status 3 holds
    // StatusNotModified and would be written again as 1.
    return Status::StatusNotModified;
}

// PictureStatus::show() puts this name into the debug text. It does not travel, so changing a name
// here leaves the wire format alone.
QString UserPictureStatus::displayName(Status status)
{
    // There is no default branch, so compilers that check switches over enumerations can warn when
    // an enumerator has no name here.
    switch (status) {
    case Status::StatusNotFound:
        return QStringLiteral("StatusNotFound");
    case Status::StatusNotModified:
        return QStringLiteral("StatusNotModified");
    case Status::CreatedOrUpdated:
        return QStringLiteral("CreatedOrUpdated");
    }
    // The enumeration has a fixed underlying type, so a cast can give it a number without an
    // enumerator. castToStatus() returns none of those, which means such a value was set by code
    // in this process and not read from the wire.
    qCritical() << "Unexpected status:" << int(status);
    // The number stands in for the name, so the debug text still tells which value it was: a
    // status of 5 shows as "5".
    return QString::number(int(status));
}
}
