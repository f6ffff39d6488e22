// Samples of the user, room and permission messages.
#include "MessageSamples.h"

#include <client_server_protocol/src/NetworkMessageClasses.h>

namespace message_samples
{
namespace
{
// Shared by the user samples. Four fields are set and the rest keep their defaults, so a profile
// with gaps is what gets written and read.
UserProperties sampleProfile()
{
    UserProperties profile;
    profile.setFirstName(longText("Ann"));
    profile.setLastName("Smith");
    profile.setDateOfBirth(QDate(1990, 4, 12));
    profile.setEmailAddress("ann.smith@example.org");
    return profile;
}

// Two neighbouring keys get different states, so a swap of the two would show; the other keys keep
// their default.
GlobalPermissions sampleGlobalPermissions()
{
    GlobalPermissions permissions;
    permissions.setState(1, PermissionState::Denied);
    permissions.setState(2, PermissionState::Granted);
    return permissions;
}

// Fills each key from 1 up to and including kCount. The states cycle through 1, 2, 0 as key % 3
// does (key 3 gives 0, key 4 gives 1), so neighbours differ and a shift by one key changes the
// result.
RoomPermissions sampleRoomPermissions()
{
    RoomPermissions permissions;
    for (int key = 1; key <= RoomPermissions::kCount; ++key)
        permissions.setState(key, PermissionState::fromInt(key % 3));
    return permissions;
}

// Users as the storage holds them: one with an Argon2id PHC hash, one with a legacy SHA-1 hex hash.
const QString kPhcSalt = "c2FsdHNhbHRzYWx0c2FsdA";
// Salt and hash are separate constants so that forbidHashes() can search for each by itself. They
// must stay above kPhcString, since constants in one source file are initialised in the order they
// are defined.
const QString kPhcHash = "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";
const QString kPhcString = "$argon2id$v=19$m=19456,t=2,p=1$" + kPhcSalt + "$" + kPhcHash;
const QString kLegacyHash = "5baa61e4c9b93f3f0682250b6cf8331b7ee68fd8";

// User 78 stands before 77, so the input is not in id order. The order matters to callers:
// constLast() below picks user 77, the one with the PHC string.
QList<User> usersWithHashes()
{
    return {User(78, longText("bob"), kLegacyHash, UserStatus::Active, false, sampleProfile(), 1700000000000, 1700000000500),
            User(77, longText("ann"), kPhcString, UserStatus::Suspended, true, sampleProfile(), 1700000000001, 1700000000600)};
}

// A sample that carries users: no hash, nor the salt or hash field of the PHC string, travels.
void forbidHashes(Sample& sample)
{
    // The two parts are listed beside the full string because a search for the full string alone
    // would miss a salt or hash that travels by itself. The search is over bytes, hence the UTF-8
    // form.
    sample.notInEnvelope = QByteArrayList{kLegacyHash.toUtf8(), kPhcString.toUtf8(), kPhcSalt.toUtf8(), kPhcHash.toUtf8()};
}
}

// In the room and permission groups a response directly follows its request and has the same
// request id. The user group is looser: some responses come further down, and some have no request
// here.
void addUserRoomAndPermissionSamples(QList<Sample>& list)
{
    // Built from a text alone, without an explicit error code.
    const ResponseError refused(longText("Room not found"));

    // Rooms. The optional flags of 188, 210 and 241 are false here: a list with an element beyond
    // the three reads them as false.
    add(list, new CreatePublicRoomRequest(20, longText("Design reviews")));
    // Success with a result: the id of the new room takes the place of an error. The cast makes
    // the literal a qint64.
    add(list, new CreatePublicRoomResponse(20, qint64(301)));
    add(list, new DeleteRoomRequest(21, 301));
    add(list, new DeleteRoomResponse(21, refused));
    add(list, new RenamePublicRoomRequest(22, 301, longText("Design")));
    // A response made from the request id alone is the accepted case with nothing to return.
    add(list, new RenamePublicRoomResponse(22));
    add(list, new CreatePrivateRoomRequest(23, 77));
    add(list, new CreatePrivateRoomResponse(23, qint64(302)));
    add(list, new ClonePublicRoomRequest(24, 301, longText("Design copy")));
    add(list, new ClonePublicRoomResponse(24, qint64(303)));
    // The user id comes before the room id here, but SetPublicRoomModeratorRequest below takes the
    // room first. Both are qint64, so swapped arguments would still compile.
    add(list, new AddUserToPublicRoomRequest(25, 77, 301));
    add(list, new AddUserToPublicRoomResponse(25));
    add(list, new RemoveUserFromPublicRoomRequest(26, 77, 301));
    add(list, new RemoveUserFromPublicRoomResponse(26, refused));
    add(list, new AddUserToPublicRoomsRequest(27, 77, FlatSet<qint64>{9, 3, 9}));
    // The request holds a set, the response a plain QList, whose order and repeat of 9 belong to
    // the value. The empty ResponseError stands for success and is needed to reach the third
    // argument.
    add(list, new AddUserToPublicRoomsResponse(27, ResponseError(), QList<qint64>{9, 3, 9}));
    add(list, new SetPublicRoomModeratorRequest(28, 301, 77, true));
    add(list, new SetPublicRoomModeratorResponse(28));
    add(list, new SetRoomArchivedRequest(29, 301, false));
    add(list, new SetRoomArchivedResponse(29));
    add(list, new SetRoomPinnedRequest(30, 301, false));
    add(list, new SetRoomPinnedResponse(30));
    add(list, new SetRoomNotificationsMutedRequest(31, 301, false));
    add(list, new SetRoomNotificationsMutedResponse(31, refused));
    add(list, new SetAutoAddNewUsersToRoomRequest(32, 301, true));
    add(list, new SetAutoAddNewUsersToRoomResponse(32));
    add(list, new SetCanUsersSelfAddToRoomRequest(33, 301, true));
    add(list, new SetCanUsersSelfAddToRoomResponse(33));
    add(list, new SetCanUsersSelfRemoveFromRoomRequest(34, 301, true));
    add(list, new SetCanUsersSelfRemoveFromRoomResponse(34));

    // Permissions.
    add(list, new BasicGlobalPermissionsRequest(40));
    add(list, new BasicGlobalPermissionsResponse(40, sampleGlobalPermissions()));
    add(list, new BasicPublicRoomPermissionsRequest(41));
    add(list, new BasicPublicRoomPermissionsResponse(41, sampleRoomPermissions()));
    add(list, new BasicPrivateRoomPermissionsRequest(42));
    add(list, new BasicPrivateRoomPermissionsResponse(42, sampleRoomPermissions()));
    add(list, new SetBasicGlobalPermissionsRequest(43, sampleGlobalPermissions()));
    add(list, new SetBasicGlobalPermissionsResponse(43));
    add(list, new SetBasicPublicRoomPermissionsRequest(44, sampleRoomPermissions()));
    add(list, new SetBasicPublicRoomPermissionsResponse(44));
    add(list, new SetBasicPrivateRoomPermissionsRequest(45, sampleRoomPermissions()));
    add(list, new SetBasicPrivateRoomPermissionsResponse(45, refused));
    // The target ids vary by message: a user here, a room for the specific permissions, and for
    // the personal room permissions a user followed by a room.
    add(list, new SetPersonalGlobalPermissionsRequest(46, 77, sampleGlobalPermissions()));
    add(list, new SetPersonalGlobalPermissionsResponse(46));
    add(list, new SetSpecificRoomPermissionsRequest(47, 301, sampleRoomPermissions()));
    add(list, new SetSpecificRoomPermissionsResponse(47));
    add(list, new SetPersonalRoomPermissionsRequest(48, 77, 301, sampleRoomPermissions()));
    add(list, new SetPersonalRoomPermissionsResponse(48));

    // Users.
    add(list, new CreateUserRequest(50, longText("ann.smith"), kPassword, sampleProfile())).secrets = QStringList{kPassword};
    add(list, new SetUserNameRequest(51, 77, longText("ann.jones")));
    add(list, new SetUserNameResponse(51, ResponseError(), 77));
    // Both passwords are listed; naming one would leave the other unchecked.
    add(list, new SetUserPasswordRequest(52, 77, kPassword, "Tr0ub4dor&3")).secrets = QStringList{kPassword, "Tr0ub4dor&3"};
    add(list, new SetUserPasswordResponse(52, refused, 77));
    add(list, new SetUserProfileFieldsRequest(53, 77, sampleProfile()));
    add(list, new SetUserProfileFieldsResponse(53));
    add(list, new SetUserAdminRoleRequest(54, 77, true));
    add(list, new SetUserAdminRoleResponse(54));
    add(list, new RenewWebApiAccessTokenRequest(55, 77, 1765950000123));
    add(list, new ForceUserToChangeItsPasswordRequest(56, 77));
    add(list, new SetUserStatusRequest(57, 77, UserStatus::Suspended));
    add(list, new SetUserStatusResponse(57));
    // This response carries a confidential string of its own, so it is listed just like a password
    // in a request.
    add(list, new ForceUserToChangeItsPasswordResponse(56, ResponseError(), 77, "0123456789abcdef0123456789abcdef"))
        .secrets = QStringList{"0123456789abcdef0123456789abcdef"};
    {
        // The full case: each argument is filled, and one of the sets is given 5 twice.
        const UserToImport first(longText("carl"), kPassword, UserStatus::Active, false, sampleProfile(),
                                 FlatSet<qint64>{5, 2, 5}, FlatSet<qint64>{2});
        // The sparse case: empty profile and empty first set, with the opposite flag and another
        // status than the first user.
        const UserToImport second("dora", "s3cret-dora", UserStatus::Suspended, true, UserProperties(), {}, {301});
        // A default user sits between the two filled ones, so an entry without values must not
        // shift its neighbours. It has no password, which is why two secrets are enough for three
        // users.
        add(list, new ImportUsersRequest(58, {first, UserToImport(), second})).secrets = QStringList{kPassword, "s3cret-dora"};
    }
    add(list, new ImportUsersResponse(58, refused));
    add(list, new SearchUserRequest(59, longText("ann")));
    // The users in memory do hold hashes, so the check has something to find. Wrap any new sample
    // that carries users in the same way.
    forbidHashes(add(list, new SearchUserResponse(59, usersWithHashes())));
    forbidHashes(add(list, new UsersByUserIdsResponse(60, UserSet(usersWithHashes()))));
    // The last user is 77, with the PHC string. The temporary list lives until the end of the full
    // expression, so the reference from constLast() is valid during the constructor call.
    forbidHashes(add(list, new CreateUserResponse(50, ResponseError(), usersWithHashes().constLast())));
    add(list, new SetUserPictureRequest(61, 77, longBytes('p')));
    add(list, new SetUserPictureResponse(61));
    // The user id appears in the response and again in the picture; both are 77.
    add(list, new UserPictureResponse(62, UserPictureResponse::Status::CreatedOrUpdated, 77,
                                      UserPicture(77, longBytes('q'), UserPictureProperties(), 1700000000000, 1700000000900)));
    add(list, new UserPicturesChecksumResponse(63, longBytes('c', 20), longBytes('d', 20)));
    // The keys are given as 78, 77, but QMap iterates in ascending order, so 77 comes first when
    // the map is walked.
    add(list, new UserThumbnailsResponse(64, QMap<qint64, QByteArray>{{78, longBytes('t')}, {77, hex("ffd8ff")}}));
    {
        // The token is binary, so a text can reveal it only in some encoded form. Both hex
        // spellings are listed below because this token contains letters, which makes the lower
        // and upper case strings differ.
        const QByteArray token = hex("00112233445566778899aabbccddeeff");
        add(list, new RenewWebApiAccessTokenResponse(55, token)).secrets
            = QStringList{QString::fromLatin1(token.toHex()), QString::fromLatin1(token.toHex().toUpper())};
    }
    // The one relation joins user 77 and room 301, and both are keys of the maps before it. User
    // 78 is in the user map without a relation.
    add(list, new UsersToRoomsChartResponse(65, UsersToRoomsChart(77, {{77, 1700000000600}, {78, 1700000000500}},
                                                                  {{301, 1700000000700}},
                                                                  {UserToRoomRelation(77, 301, UserToRoomRelationProperties())})));
    // Rooms and relations are both given in descending order. The private room has a null string
    // where the public one has its name, so both forms are covered.
    add(list, new RoomsByRoomIdsResponse(66, RoomSet({Room(302, RoomType::Private, QString(), RoomProperties(), 1, 2),
                                                      Room(301, RoomType::Public, longText("Design"), RoomProperties(), 3, 4)}),
                                         UserToRoomRelationSet({UserToRoomRelation(78, 301, UserToRoomRelationProperties()),
                                                                UserToRoomRelation(77, 301, UserToRoomRelationProperties())})));
    add(list, new SendTestEmailRequest(67, "admin@example.org")).nullText
        = "SendTestEmailRequest[requestId()=0, m_recipientEmailAddress=]";
    // The failure is passed as a plain text, not as a ResponseError like the refusals above.
    add(list, new SendTestEmailResponse(67, longText("535 Authentication failed")));
}
}
