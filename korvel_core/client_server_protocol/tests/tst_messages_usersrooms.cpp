// The user, room and permission messages where they differ from the catalogue's common pattern:
// password hashes that never travel, lenient and strict optional arguments, the user import list,
// out-of-table statuses, permission sets in their forms, thumbnails, the null chart, picture
// statuses, the created-room answers, the never-compressed picture types and the debug labels.
#include <test_support/TestMain.h>

#include "MessageSamples.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <client_server_protocol/src/impl/NetworkMessageEnvelope.h>

#include <test_support/LogCapture.h>

#include <QTest>

using namespace message_samples;

namespace
{
// The salt and the hash are kept as separate constants so that a test can search for each alone. A
// leak of just one part of the PHC string would pass a search for the whole string.
const QString kPhcSalt = "c2FsdHNhbHRzYWx0c2FsdA";
const QString kPhcHash = "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";
// Built from the two constants above, so it must stay below them: objects in one source file are
// initialised in the order they are declared.
const QString kPhcString = "$argon2id$v=19$m=19456,t=2,p=1$" + kPhcSalt + "$" + kPhcHash;
const QString kLegacyHash = "5baa61e4c9b93f3f0682250b6cf8331b7ee68fd8";

// Users in descending id order, 78 before 77. Both facts matter: the list test tells kept order
// from sorted order by them, and the hash test takes the first user for the legacy hash and the
// last for the PHC string.
QList<User> usersWithHashes()
{
    // The hash test demands the compressed envelope from each message built on these users, so the
    // profile has to carry enough text. With a short name the message could stay plain and that
    // check would fail.
    UserProperties profile;
    profile.setFirstName(longText("Ann"));
    return {User(78, "bob", kLegacyHash, UserStatus::Active, false, profile, 1700000000000, 1700000000500),
            User(77, "ann", kPhcString, UserStatus::Active, true, profile, 1700000000001, 1700000000600)};
}

// Gives the hash test one way to read users from its three response types, before and after
// parsing. Lists come back in the message's own order, a created user as a list of one.
QList<User> usersOf(const NetworkMessage& message)
{
    if (const auto* search = dynamic_cast<const SearchUserResponse*>(&message))
        return search->foundUsers();
    if (const auto* byIds = dynamic_cast<const UsersByUserIdsResponse*>(&message))
        return byIds->users().list();
    // The last case is not checked: whatever is neither of the two list responses must be a
    // CreateUserResponse. Passing another message type here is undefined behaviour, so a new type
    // needs its own branch first.
    return {static_cast<const CreateUserResponse&>(message).createdUser()};
}

// Bytes of a permission map with one entry, the value stored as Int8. Permissions left out of the
// map show how the reader treats missing keys.
QByteArray argMapOf(qint16 key, qint8 value)
{
    ArgMap map;
    map.insert(key, value);
    return map.toByteArray();
}

// One serialised user of the import list: an argument list nested as bytes inside the outer list.
// Order and types both count, and the admin flag must be a Bool. The fixed password "pw" is what
// importUsers later searches for in the debug text.
QByteArray importElement(const QString& name, bool isAdmin)
{
    return argsOf(name, QString("pw"), qint8(0), isAdmin, QByteArray(), QList<qint64>{}, QList<qint64>{}).toByteArray();
}
}

// Each slot ending in _data fills the rows for the slot of the same name, which then runs once per
// row. Most tests feed hand-made arguments to fromArgs and check three things together: whether
// the message is null, which values it fell back to, and how many log lines were captured. A
// rejected message is expected to log, while a lenient fallback is mostly silent, so the line
// count tells the two apart.
class tst_MessagesUsersRooms : public QObject
{
    Q_OBJECT

private slots:
    // Users holding an Argon2id PHC hash and a legacy SHA-1 hex hash, in every user-bearing response.
    void passwordHashesNeverLeave_data()
    {
        // Qt Test compares the type of each value with its column, so the rows convert to the base
        // class pointer explicitly. A shared pointer to the derived response would not match.
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::newRow("SearchUserResponse") << std::shared_ptr<NetworkMessage>(new SearchUserResponse(1, usersWithHashes()));
        QTest::newRow("UsersByUserIdsResponse")
            << std::shared_ptr<NetworkMessage>(new UsersByUserIdsResponse(2, UserSet(usersWithHashes())));
        // The two CreateUserResponse rows cover one hash format each: constLast is user 77 with
        // the PHC string, constFirst is user 78 with the legacy hash.
        QTest::newRow("CreateUserResponse phc")
            << std::shared_ptr<NetworkMessage>(new CreateUserResponse(3, ResponseError(), usersWithHashes().constLast()));
        QTest::newRow("CreateUserResponse legacy")
            << std::shared_ptr<NetworkMessage>(new CreateUserResponse(3, ResponseError(), usersWithHashes().constFirst()));
    }
    void passwordHashesNeverLeave()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        const QByteArrayList forbidden{kLegacyHash.toUtf8(), kPhcString.toUtf8(), kPhcSalt.toUtf8(), kPhcHash.toUtf8()};
        // Blanked when built, so no handler and no copy holds a hash.
        for (const User& user : usersOf(*message))
            QVERIFY(user.passwordHash().isEmpty());
        // clone returns an owning raw pointer, so it goes straight into a unique_ptr. The copy is
        // checked apart from the original because it could be filled by a different path.
        const std::unique_ptr<NetworkMessage> clone(message->clone());
        for (const User& user : usersOf(*clone))
            QVERIFY(user.passwordHash().isEmpty());

        const QByteArray plain = message->toByteArray(false);
        const QByteArray compressed = message->toByteArray(true);
        // The compressed envelope opens with 00 7f. Its qUncompress input starts at byte 4, while
        // the plain envelope's body starts at byte 2; once inflated, the two must be identical.
        QVERIFY(compressed.startsWith(hex("007f")));
        const QByteArray inflated = qUncompress(compressed.mid(4));
        QCOMPARE(inflated, plain.mid(2));
        // The inflated bytes are searched, not the compressed ones, since compression would hide a
        // hash from a plain byte search. The debug text is checked too, as it can reach a log.
        for (const QByteArray& bytes : forbidden) {
            QVERIFY(!plain.contains(bytes));
            QVERIFY(!inflated.contains(bytes));
            QVERIFY(!message->toString().contains(QString::fromUtf8(bytes)));
        }
        // The full round trip: blanking the hash must not make a user unreadable, so the receiver
        // gets the same number of users, none of them null.
        const std::unique_ptr<NetworkMessage> parsed(NetworkMessage::createFromByteArray(compressed));
        QVERIFY(parsed);
        QCOMPARE(usersOf(*parsed).size(), usersOf(*message).size());
        for (const User& user : usersOf(*parsed)) {
            QVERIFY(!user.isNull());
            QVERIFY(user.passwordHash().isEmpty());
        }
    }

    void userListsKeepOrSortTheirUsers()
    {
        const QList<User> users = usersWithHashes(); // 78, then 77
        const SearchUserResponse search = SearchUserResponse::fromArgs(SearchUserResponse(1, users).toArgs());
        QCOMPARE(search.foundUsers().constFirst().userId(), 78);
        // The bytes of the search response's user list, still ordered 78, 77, are handed to the
        // other response. Both therefore read the same input, and finding 77 first shows that
        // UserSet does the sorting, not the sender.
        QByteArray usersBytes;
        QVERIFY(SearchUserResponse(1, users).toArgs().read(1, &usersBytes));
        const UsersByUserIdsResponse byIds = UsersByUserIdsResponse::fromArgs(argsOf(qint32(2), usersBytes));
        QCOMPARE(byIds.users().list().constFirst().userId(), 77);
        // No users: empty bytes, and a valid message.
        QCOMPARE(SearchUserResponse(1, QList<User>()).toArgs(), argsOf(qint32(1), QByteArray()));
        QVERIFY(!SearchUserResponse::fromArgs(argsOf(qint32(1), QByteArray())).isNull());
        // One malformed user spoils the list: the null message, not a shorter list.
        LogCapture capture;
        const QByteArray oneBad = argsOf(QByteArray(), hex("ff")).toByteArray();
        QVERIFY(UsersByUserIdsResponse::fromArgs(argsOf(qint32(2), oneBad)).isNull());
        // Just the last line is checked, because reading the nested list may log lines of its own
        // before the message is rejected.
        QVERIFY(capture.texts().constLast().startsWith("Wrong args:"));
        // A created user that is empty bytes is the null user.
        QVERIFY(!CreateUserResponse::fromArgs(argsOf(qint32(3), QByteArray(), QByteArray())).isNull());
    }

    // The profile is a lenient argument: left out or sent as a String, it falls back to the
    // default and the request stays valid. The password is strict, so a ByteArray in its place
    // gives the null request even though the profile beside it is well formed.
    void createUserRequestProfile_data()
    {
        QTest::addColumn<ArgList>("args");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("three arguments") << argsOf(qint32(1), QString("ann"), QString("pw")) << false;
        QTest::newRow("String profile") << argsOf(qint32(1), QString("ann"), QString("pw"), QString("x")) << false;
        QTest::newRow("ByteArray password") << argsOf(qint32(1), QString("ann"), QByteArray("pw"), QByteArray()) << true;
    }
    void createUserRequestProfile()
    {
        QFETCH(ArgList, args);
        QFETCH(bool, isNull);
        LogCapture capture;
        const CreateUserRequest request = CreateUserRequest::fromArgs(args);
        QCOMPARE(request.isNull(), isNull);
        // The fallback for the profile must be silent; one line is expected just when the whole
        // request is refused.
        QCOMPARE(capture.texts().size(), isNull ? 1 : 0);
        if (isNull) {
            QCOMPARE(request.userProperties(), UserProperties());
            return;
        }
        // The profile decoded from empty bytes (the data model reads an absent date as no date).
        QCOMPARE(request.userProperties(), UserProperties::fromByteArray(QByteArray()));
        // Writing is not lenient: a request read from three arguments goes out with four, the
        // profile included.
        QCOMPARE(request.toArgs().count(), 4);
    }

    // The contrast to CreateUserRequest: here a missing profile makes the request null. A profile
    // that is present but unreadable, the byte ff, still gives a valid request with default
    // properties.
    void setUserProfileFieldsNeedsItsProfile()
    {
        LogCapture capture;
        QVERIFY(SetUserProfileFieldsRequest::fromArgs(argsOf(qint32(1), qint64(7))).isNull());
        QCOMPARE(capture.texts().size(), 1);
        const SetUserProfileFieldsRequest request = SetUserProfileFieldsRequest::fromArgs(argsOf(qint32(1), qint64(7), hex("ff")));
        QVERIFY(!request.isNull());
        QCOMPARE(request.userProfileFields(), UserProperties());
        // The capture spans both parses, so a count still at 1 means that the second one logged
        // nothing.
        QCOMPARE(capture.texts().size(), 1);
    }

    // The rows fix how far one bad element reaches: it may become a null user in place, end the
    // list, or void the whole request.
    void importUsers_data()
    {
        QTest::addColumn<QByteArray>("users");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("nullUsers");
        QTest::newRow("two users") << argsOf(importElement("ann", true), importElement("bob", false)).toByteArray() << false
                                   << QStringList{"ann", "bob"} << 0;
        // An empty element is not skipped. It stays in the list as a null user with an empty name,
        // so positions are preserved.
        QTest::newRow("empty element") << argsOf(QByteArray()).toByteArray() << false << QStringList{""} << 1;
        // Bob's admin flag is an Int8 where a Bool is required. That voids the whole request, so
        // ann, who is well formed, is not imported either.
        QTest::newRow("admin flag as Int8")
            << argsOf(importElement("ann", true),
                      argsOf(QString("bob"), QString("pw"), qint8(0), qint8(1), QByteArray(), QList<qint64>{}, QList<qint64>{})
                          .toByteArray())
                   .toByteArray()
            << true << QStringList() << 0;
        // Reading stops at the String element: it leaves one null user, and carl behind it is
        // dropped. Three elements sent thus give two users, "ann" and the null one.
        QTest::newRow("String element ends the list")
            << argsOf(importElement("ann", true), QString("bob"), importElement("carl", false)).toByteArray() << false
            << QStringList{"ann", ""} << 1;
        QTest::newRow("no argument list") << hex("ff") << false << QStringList() << 0;
    }
    void importUsers()
    {
        QFETCH(QByteArray, users);
        QFETCH(bool, isNull);
        QFETCH(QStringList, names);
        QFETCH(int, nullUsers);
        LogCapture capture;
        const ImportUsersRequest request = ImportUsersRequest::fromArgs(argsOf(qint32(9), users));
        QCOMPARE(request.isNull(), isNull);
        QCOMPARE(capture.texts().size(), isNull ? 1 : 0);
        QStringList parsedNames;
        int parsedNullUsers = 0;
        // For a null request this loop must find no users, which is why the voided row expects
        // empty names and a count of 0.
        for (const UserToImport& user : request.usersToImport()) {
            parsedNames.append(user.userName());
            parsedNullUsers += user.isNull();
        }
        QCOMPARE(parsedNames, names);
        QCOMPARE(parsedNullUsers, nullUsers);
        QVERIFY(!request.toString().contains("pw"));
        // Written back in the same order.
        QCOMPARE(ImportUsersRequest::fromArgs(request.toArgs()).usersToImport(), request.usersToImport());
    }

    // Values 1 and 2 are known statuses. 3 and -1 are not: both become Suspended, with a mark that
    // tells them from a real 1.
    void userStatusOutsideTheTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("outOfTable");
        QTest::newRow("1") << 1 << "Suspended" << false;
        QTest::newRow("2") << 2 << "DeletionInProgress" << false;
        QTest::newRow("3") << 3 << "Suspended" << true;
        QTest::newRow("-1") << -1 << "Suspended" << true;
    }
    void userStatusOutsideTheTable()
    {
        QFETCH(int, status);
        QFETCH(QString, name);
        QFETCH(bool, outOfTable);
        LogCapture capture;
        const SetUserStatusRequest request = SetUserStatusRequest::fromArgs(argsOf(qint32(1), qint64(7), qint8(status)));
        QVERIFY(!request.isNull());
        QCOMPARE(request.userStatus().name(), name);
        QCOMPARE(request.hasOutOfTableEnumeration(), outOfTable);
        QCOMPARE(capture.texts(), outOfTable ? QStringList{"Unexpected intValue: " + QString::number(status)} : QStringList());
        // The mark stays in memory: the copy keeps it, the wire does not carry it.
        const std::unique_ptr<NetworkMessage> clone(request.clone());
        // The cast to a reference throws if the clone is not an OutOfTableEnumerationMark, so a
        // clone that lost that base fails the test as well.
        QCOMPARE(dynamic_cast<const OutOfTableEnumerationMark&>(*clone).hasOutOfTableEnumeration(), outOfTable);
        // Toggling through the wire clears the mark because the replacement is what gets written:
        // 3 is read as Suspended, goes out as 1, and 1 is in the table.
        QVERIFY(!SetUserStatusRequest::fromArgs(request.toArgs()).hasOutOfTableEnumeration());
        // The type is strict even where the value is not: an Int32 in place of the Int8 gives a
        // null request, also for the known statuses 1 and 2.
        QVERIFY(SetUserStatusRequest::fromArgs(argsOf(qint32(1), qint64(7), qint32(status))).isNull());
    }

    // The flag counts just when there are exactly three arguments. With four, the true in third
    // place is ignored and the flag is false, the same as with two. With three, a flag of the
    // wrong type makes the request null.
    void roomFlagArities_data()
    {
        QTest::addColumn<ArgList>("args");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<bool>("flag");
        QTest::newRow("two") << argsOf(qint32(1), qint64(5)) << false << false;
        QTest::newRow("three") << argsOf(qint32(1), qint64(5), true) << false << true;
        QTest::newRow("four") << argsOf(qint32(1), qint64(5), true, QString("x")) << false << false;
        QTest::newRow("Int32 flag") << argsOf(qint32(1), qint64(5), qint32(1)) << true << false;
    }
    void roomFlagArities()
    {
        QFETCH(ArgList, args);
        QFETCH(bool, isNull);
        QFETCH(bool, flag);
        const SetRoomArchivedRequest archived = SetRoomArchivedRequest::fromArgs(args);
        const SetRoomPinnedRequest pinned = SetRoomPinnedRequest::fromArgs(args);
        const SetRoomNotificationsMutedRequest muted = SetRoomNotificationsMutedRequest::fromArgs(args);
        // The three requests share no flag accessor, so the common null check goes through
        // pointers to their base class and the flags are compared one by one.
        for (const Request* request : std::initializer_list<const Request*>{&archived, &pinned, &muted})
            QCOMPARE(request->isNull(), isNull);
        QCOMPARE(archived.isRoomArchived(), flag);
        QCOMPARE(pinned.isRoomPinned(), flag);
        QCOMPARE(muted.isRoomNotificationsMuted(), flag);
        if (!isNull)
            QCOMPARE(pinned.toArgs(), argsOf(qint32(1), qint64(5), flag));
        // The room switches need their flag.
        QCOMPARE(SetCanUsersSelfAddToRoomRequest::fromArgs(args).isNull(), args.count() < 3 || isNull);
        // Unlike the requests above, these accept the row with four arguments, and with two they
        // are null. The expected value follows from that: null when the flag is missing or has the
        // wrong type.
        QCOMPARE(SetAutoAddNewUsersToRoomRequest::fromArgs(args).isNull(), args.count() < 3 || isNull);
        QCOMPARE(SetCanUsersSelfRemoveFromRoomRequest::fromArgs(args).isNull(), args.count() < 3 || isNull);
    }

    // The request holds a set, so 9, 3, 9 becomes 3, 9 and is written back that way. Code that
    // compares sent and received arguments must allow for this. An empty list is valid, not an
    // error.
    void roomIdLists()
    {
        const AddUserToPublicRoomsRequest request
            = AddUserToPublicRoomsRequest::fromArgs(argsOf(qint32(1), qint64(7), QList<qint64>{9, 3, 9}));
        QCOMPARE(request.roomIds(), (FlatSet<qint64>{3, 9}));
        QCOMPARE(request.toArgs(), argsOf(qint32(1), qint64(7), QList<qint64>{3, 9}));
        QVERIFY(AddUserToPublicRoomsRequest::fromArgs(argsOf(qint32(1), qint64(7), QList<qint64>{})).roomIds().isEmpty());
        QVERIFY(!AddUserToPublicRoomsRequest::fromArgs(argsOf(qint32(1), qint64(7), QList<qint64>{})).isNull());
        // The answer keeps its list as given.
        const AddUserToPublicRoomsResponse response(1, ResponseError(), QList<qint64>{9, 3, 9});
        QCOMPARE(AddUserToPublicRoomsResponse::fromArgs(response.toArgs()).userAddedToRoomIds(), (QList<qint64>{9, 3, 9}));
        // The constructor that takes just an error leaves the list empty.
        QVERIFY(AddUserToPublicRoomsResponse(1, ResponseError("x")).userAddedToRoomIds().isEmpty());
    }

    // The private room answer may omit the room id: it then reads as -1 and logs nothing. The
    // public room answer requires it, so the same two arguments give the null message and one log
    // line.
    void createdRoomIds()
    {
        LogCapture capture;
        const ArgList twoArgs = argsOf(qint32(4), ResponseError("full").toByteArray());
        const CreatePrivateRoomResponse privateRoom = CreatePrivateRoomResponse::fromArgs(twoArgs);
        QVERIFY(!privateRoom.isNull());
        QCOMPARE(privateRoom.createdRoomId(), -1);
        QCOMPARE(privateRoom.error(), ResponseError("full"));
        QVERIFY(capture.texts().isEmpty());
        QVERIFY(CreatePublicRoomResponse::fromArgs(twoArgs).isNull());
        QCOMPARE(capture.texts().size(), 1);
        QCOMPARE(CreatePublicRoomResponse().createdRoomId(), -1);

        // When written, the id is always present: -1 beside an error, or the real id beside a
        // default ResponseError.
        QCOMPARE(ClonePublicRoomResponse(4, ResponseError("gone")).toArgs(),
                 argsOf(qint32(4), ResponseError("gone").toByteArray(), qint64(-1)));
        QCOMPARE(ClonePublicRoomResponse(4, qint64(42)).toArgs(), argsOf(qint32(4), ResponseError().toByteArray(), qint64(42)));
    }

    void permissionSets()
    {
        // Empty bytes: all Inherited.
        const SetBasicGlobalPermissionsRequest empty = SetBasicGlobalPermissionsRequest::fromArgs(argsOf(qint32(1), QByteArray()));
        QVERIFY(!empty.isNull());
        QCOMPARE(empty.basicGlobalPermissions(), GlobalPermissions());

        // The old two-Bool form: the other five Granted.
        GlobalPermissions old = GlobalPermissions::allGranted();
        // Expected result for the Bools true, false: the second one, false, becomes Denied at 2,
        // while the first and all other permissions end up Granted, not Inherited.
        old.setState(2, PermissionState::Denied);
        QCOMPARE(SetBasicGlobalPermissionsRequest::fromArgs(argsOf(qint32(1), argsOf(true, false).toByteArray()))
                     .basicGlobalPermissions(),
                 old);
        QCOMPARE(BasicGlobalPermissionsResponse::fromArgs(argsOf(qint32(1), argsOf(true, false).toByteArray()))
                     .basicGlobalPermissions(),
                 old);

        {
            // The byte 0 is no argument map: both lines, then the null message; room sets have no old form.
            LogCapture capture;
            QVERIFY(SetBasicPublicRoomPermissionsRequest::fromArgs(argsOf(qint32(1), hex("00"))).isNull());
            // The order is part of the check: the map reader logs first, then the message that
            // refuses its arguments.
            QCOMPARE(capture.texts(),
                     (QStringList{"ArgMap::fromByteArray failed", "Wrong args: \"ArgList[Int32:1, ByteArray(1)[0]]\""}));
            // The very bytes that the global sets accept as their old form are refused for room
            // sets.
            QVERIFY(BasicPrivateRoomPermissionsResponse::fromArgs(argsOf(qint32(1), argsOf(true, false).toByteArray())).isNull());
            QVERIFY(BasicPublicRoomPermissionsResponse::fromArgs(argsOf(qint32(1), QString("x"))).isNull());
        }
        {
            // A new scope gives a fresh capture, so the lines logged by the refused sets above do
            // not count in the checks below.
            LogCapture capture;
            RoomPermissions denied;
            denied.setState(3, PermissionState::Denied);
            QCOMPARE(SetSpecificRoomPermissionsRequest::fromArgs(argsOf(qint32(1), qint64(9), argMapOf(3, 0)))
                         .specificRoomPermissions(),
                     denied);
            QVERIFY(capture.texts().isEmpty());
            // An unknown state is softer than a broken map. Value 7 for permission 3 is logged and
            // that entry falls back to its default, while the request stays valid. Value 0 in the
            // same place is Denied.
            const SetSpecificRoomPermissionsRequest seven
                = SetSpecificRoomPermissionsRequest::fromArgs(argsOf(qint32(1), qint64(9), argMapOf(3, 7)));
            QVERIFY(!seven.isNull());
            QCOMPARE(seven.specificRoomPermissions(), RoomPermissions());
            QCOMPARE(capture.texts(), QStringList{"Unexpected intValue: 7"});
        }

        // User before room on the wire, room before user in the text.
        const SetPersonalRoomPermissionsRequest personal(3, 5, 9, RoomPermissions());
        qint64 first = 0;
        qint64 second = 0;
        // Index 0 holds the request id, so the user id is at 1 and the room id at 2. Both are
        // Int64, so swapping them would still parse; just a check on the values, 5 and 9, catches
        // it.
        QVERIFY(personal.toArgs().read(1, &first) && personal.toArgs().read(2, &second));
        QCOMPARE(first, 5);
        QCOMPARE(second, 9);
        QVERIFY(personal.toString().startsWith("SetPersonalRoomPermissionsRequest[m_roomId=9, m_userId=5, "));
    }

    // The arguments are flat: request id, a count, then pairs of user id and picture. The count
    // decides how many pairs are read. Too few pairs make the message null, extra pairs are
    // ignored, and a negative count reads as no pairs.
    void thumbnails_data()
    {
        QTest::addColumn<ArgList>("args");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<int>("count");
        QTest::newRow("count 3, two pairs")
            << argsOf(qint32(1), qint32(3), qint64(7), QByteArray("a"), qint64(8), QByteArray("b")) << true << 0;
        QTest::newRow("count -1") << argsOf(qint32(1), qint32(-1)) << false << 0;
        QTest::newRow("count 0, a pair") << argsOf(qint32(1), qint32(0), qint64(7), QByteArray("a")) << false << 0;
        QTest::newRow("repeated id")
            << argsOf(qint32(1), qint32(2), qint64(7), QByteArray("old"), qint64(7), QByteArray("new")) << false << 1;
        // Twice 2147483647 does not fit in 32 bits, so a length check done in that width could
        // wrap and let the count through. The message must be null here.
        QTest::newRow("huge count") << argsOf(qint32(1), qint32(2147483647), qint64(7), QByteArray("a")) << true << 0;
    }
    void thumbnails()
    {
        QFETCH(ArgList, args);
        QFETCH(bool, isNull);
        QFETCH(int, count);
        LogCapture capture;
        const UserThumbnailsResponse response = UserThumbnailsResponse::fromArgs(args);
        QCOMPARE(response.isNull(), isNull);
        QCOMPARE(capture.texts().size(), isNull ? 1 : 0);
        QCOMPARE(response.userThumbnails().size(), count);
        // Just the repeated id row expects one entry. The later pair replaces the earlier one, so
        // user 7 ends with "new".
        if (count == 1)
            QCOMPARE(response.userThumbnails().value(7), QByteArray("new"));
    }

    // A null chart and a chart without entries must stay distinct for the receiver. The null one
    // travels as empty bytes, the empty one as bytes that are not empty, and each reads back as
    // what it was.
    void nullAndEmptyChart()
    {
        const UsersToRoomsChartResponse null(1, UsersToRoomsChart());
        QCOMPARE(null.toArgs(), argsOf(qint32(1), QByteArray()));
        QVERIFY(UsersToRoomsChartResponse::fromArgs(null.toArgs()).chart().isNull());
        QVERIFY(!UsersToRoomsChartResponse::fromArgs(null.toArgs()).isNull());

        const UsersToRoomsChartResponse empty(1, UsersToRoomsChart(0, {}, {}, {}));
        QByteArray chartBytes;
        QVERIFY(empty.toArgs().read(1, &chartBytes));
        QVERIFY(!chartBytes.isEmpty());
        const UsersToRoomsChartResponse parsed = UsersToRoomsChartResponse::fromArgs(empty.toArgs());
        QVERIFY(!parsed.chart().isNull());
        QCOMPARE(parsed.chart().targetUserId(), 0);

        LogCapture capture;
        // Bytes that are present but unreadable void the message; they do not turn into the null
        // chart.
        QVERIFY(UsersToRoomsChartResponse::fromArgs(argsOf(qint32(1), hex("ff"))).isNull());
        QVERIFY(capture.texts().constLast().startsWith("Wrong args:"));
    }

    // An unknown status, 5, does not void the response. It is logged once and becomes
    // StatusNotModified, which is also the default, so the receiver does not take the empty
    // picture for an update.
    void pictureStatus()
    {
        LogCapture capture;
        const UserPictureResponse response
            = UserPictureResponse::fromArgs(argsOf(qint32(1), qint8(5), qint64(7), QByteArray()));
        QVERIFY(!response.isNull());
        QCOMPARE(response.status(), UserPictureResponse::Status::StatusNotModified);
        QCOMPARE(capture.texts(), QStringList{"Unexpected statusValue: 5"});
        QCOMPARE(UserPictureResponse::castToStatus(2), UserPictureResponse::Status::CreatedOrUpdated);
        QCOMPARE(UserPictureResponse().status(), UserPictureResponse::Status::StatusNotModified);
    }

    // Pictures are never compressed, whatever their size; a compressible message of that size is.
    void neverCompressed()
    {
        // One repeated byte shrinks extremely well, so a missing compression marker must come from
        // the message type and not from data that would not compress.
        const QByteArray picture = QByteArray(64 * 1024, 'p');
        const QList<std::shared_ptr<NetworkMessage>> pictures{
            std::make_shared<UserPictureResponse>(1, UserPictureResponse::Status::CreatedOrUpdated, 7,
                                                  UserPicture(7, picture, UserPictureProperties(), 1, 2)),
            std::make_shared<SetUserPictureRequest>(2, 7, picture),
            std::make_shared<UserThumbnailsResponse>(3, QMap<qint64, QByteArray>{{7, picture}})};
        for (const auto& message : pictures) {
            const QByteArray envelope = message->toByteArray(true);
            QVERIFY2(!envelope.startsWith(hex("007f")), qPrintable(message->type().name()));
            // An envelope longer than the picture confirms that the 65536 bytes went out in full.
            QVERIFY(envelope.size() > picture.size());
        }
        // The control case: the same bytes as a room name do get compressed, so the size is above
        // whatever limit applies.
        QVERIFY(CreatePublicRoomRequest(4, QString(picture)).toByteArray(true).startsWith(hex("007f")));
    }

    // Passwords, tokens, pictures and imported users appear in the text just as a length or count:
    // "secret" is shown as 6. The labels are not uniform, as some requests print their id and
    // others leave it out, so the expected texts are spelled out in full.
    void debugLabels_data()
    {
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("CreateUserRequest") << std::shared_ptr<NetworkMessage>(new CreateUserRequest(9, "ann", "secret", UserProperties()))
                                           << "CreateUserRequest[m_userName=ann, m_password.length()=6, m_userProperties=";
        QTest::newRow("SetUserPasswordRequest")
            << std::shared_ptr<NetworkMessage>(new SetUserPasswordRequest(9, 7, "old", "newer"))
            << "SetUserPasswordRequest[m_userId=7, m_currentPassword.length()=3, m_newPassword.length()=5]";
        QTest::newRow("ImportUsersRequest") << std::shared_ptr<NetworkMessage>(new ImportUsersRequest(9, {UserToImport()}))
                                            << "ImportUsersRequest[m_usersToImport.size()=1]";
        QTest::newRow("ForceUserToChangeItsPasswordResponse")
            << std::shared_ptr<NetworkMessage>(new ForceUserToChangeItsPasswordResponse(9, ResponseError(), 7, "0123456789abcdef"))
            << "ForceUserToChangeItsPasswordResponse[m_requestId=9, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_userId=7, m_newTemporaryPassword.length()=16]";
        QTest::newRow("RenewWebApiAccessTokenResponse")
            << std::shared_ptr<NetworkMessage>(new RenewWebApiAccessTokenResponse(9, QByteArray(16, 'k')))
            << "RenewWebApiAccessTokenResponse[m_requestId=9, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=], m_webApiAccessToken=16]";
        QTest::newRow("RenewWebApiAccessTokenRequest")
            << std::shared_ptr<NetworkMessage>(new RenewWebApiAccessTokenRequest(9, 7, 1000))
            << "RenewWebApiAccessTokenRequest[requestId()=9, m_targetUserId=7, m_expireUtcInMillis=1000]";
        QTest::newRow("SetPublicRoomModeratorRequest")
            << std::shared_ptr<NetworkMessage>(new SetPublicRoomModeratorRequest(9, 5, 7, true))
            << "SetPublicRoomModeratorRequest[requestId()=9, m_roomId=5, m_targetUserId=7, m_isModerator=true]";
        QTest::newRow("SetRoomArchivedRequest") << std::shared_ptr<NetworkMessage>(new SetRoomArchivedRequest(9, 5, true))
                                                << "SetRoomArchivedRequest[m_roomId=5, m_isRoomArchived=true]";
        // The ids are given as 9, 3 and printed as 3,9, since the set sorts them.
        QTest::newRow("AddUserToPublicRoomsRequest")
            << std::shared_ptr<NetworkMessage>(new AddUserToPublicRoomsRequest(9, 7, FlatSet<qint64>{9, 3}))
            << "AddUserToPublicRoomsRequest[m_userId=7, m_roomIds={3,9}]";
        QTest::newRow("SetUserStatusRequest") << std::shared_ptr<NetworkMessage>(new SetUserStatusRequest(9, 7, UserStatus::Suspended))
                                              << "SetUserStatusRequest[m_userId=7, m_userStatus.name()=Suspended]";
        QTest::newRow("BasicGlobalPermissionsRequest") << std::shared_ptr<NetworkMessage>(new BasicGlobalPermissionsRequest(9))
                                                       << "BasicGlobalPermissionsRequest[requestId()=9]";
        QTest::newRow("UserThumbnailsResponse")
            << std::shared_ptr<NetworkMessage>(new UserThumbnailsResponse(9, QMap<qint64, QByteArray>{{7, "a"}}))
            << "UserThumbnailsResponse[m_requestId=9, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=], "
               "m_userThumbnails.count()=1]";
    }
    void debugLabels()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(QString, text);
        // Comparing the start alone lets the CreateUserRequest row stop before the profile's own
        // text. The full text is printed on failure.
        QVERIFY2(message->toString().startsWith(text), qPrintable(message->toString()));
    }
};

// Q_OBJECT is used inside a .cpp file, so the moc file has to be included here, after the class is
// complete; without it the class's meta-object would be undefined at link time.
KORVEL_TEST_CLASS(tst_MessagesUsersRooms)
#include "tst_messages_usersrooms.moc"
