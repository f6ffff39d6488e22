// Each watcher's check order, pinned by the texts it gives, per family: the edge cases of the
// watchers and the mended rules (self-add, upload ownership), and the intercom restriction.
// One fixture (PermissionFixture.h); a row may first change it as a client's request would.

#include "PermissionFixture.h"

#include <test_support/TestMain.h>

#include <permission_watchers/AddUserToPublicRoomPermissionWatcher.h>
#include <permission_watchers/AddUserToPublicRoomsPermissionWatcher.h>
#include <permission_watchers/AdminActionPermissionWatcher.h>
#include <permission_watchers/CanCallPermissionWatcher.h>
#include <permission_watchers/CanRenewWebApiAccessTokenPermissionWatcher.h>
#include <permission_watchers/CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h>
#include <permission_watchers/CanSendNudgePermissionWatcher.h>
#include <permission_watchers/CanUserSelfAddToRoomPermissionWatcher.h>
#include <permission_watchers/CanUserSelfRemoveFromRoomPermissionWatcher.h>
#include <permission_watchers/ClonePublicRoomPermissionWatcher.h>
#include <permission_watchers/CreateAttachmentForExistingTextMessagePermissionWatcher.h>
#include <permission_watchers/CreateAttachmentWithNewTextMessagePermissionWatcher.h>
#include <permission_watchers/CreateIssuesPermissionWatcher.h>
#include <permission_watchers/CreateMeetingsPermissionWatcher.h>
#include <permission_watchers/CreatePrivateRoomPermissionWatcher.h>
#include <permission_watchers/CreatePublicRoomPermissionWatcher.h>
#include <permission_watchers/CreateTextMessagePermissionWatcher.h>
#include <permission_watchers/DeleteRoomPermissionWatcher.h>
#include <permission_watchers/DeleteTextMessagePermissionWatcher.h>
#include <permission_watchers/DownloadAttachmentPermissionWatcher.h>
#include <permission_watchers/IntercomListenPermissionWatcher.h>
#include <permission_watchers/IntercomStreamVideoPermissionWatcher.h>
#include <permission_watchers/IntercomTalkPermissionWatcher.h>
#include <permission_watchers/IntercomWatchVideoPermissionWatcher.h>
#include <permission_watchers/ModeratePublicRoomPermissionWatcher.h>
#include <permission_watchers/MoveAttachmentToAnotherTextMessagePermissionWatcher.h>
#include <permission_watchers/ReadRoomContentPermissionWatcher.h>
#include <permission_watchers/RemoveUserFromPublicRoomPermissionWatcher.h>
#include <permission_watchers/RenameOrDeleteAttachmentPermissionWatcher.h>
#include <permission_watchers/SearchUserPermissionWatcher.h>
#include <permission_watchers/SetIssuePropertyPermissionWatcher.h>
#include <permission_watchers/SetPublicRoomModeratorPermissionWatcher.h>
#include <permission_watchers/SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h>
#include <permission_watchers/SetUserAdminRolePermissionWatcher.h>
#include <permission_watchers/SetUserPasswordPermissionWatcher.h>
#include <permission_watchers/SetUserStatusPermissionWatcher.h>
#include <permission_watchers/ShareScreenPermissionWatcher.h>
#include <permission_watchers/UpdateTextMessagePermissionWatcher.h>
#include <permission_watchers/UpdateUserProfilePermissionWatcher.h>
#include <permission_watchers/UploadAttachmentPermissionWatcher.h>

#include <permission_watchers/restrictUserIntercomSummaryByPermissions.h>

#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserIntercomSummary.h>

#include <QTest>

#include <memory>

using namespace permission_test;

namespace
{
const PermissionState D = PermissionState::Denied;

// The watcher of that name built from the row's arguments, in the constructor's order.
std::unique_ptr<PermissionWatcher> makeWatcher(const QString& kind, const QList<qint64>& a, qint64 requester,
                                               Engine* engine)
{
    // QList::value gives 0 for an index past the end instead of asserting, so a row may leave out
    // trailing arguments; a flag left out then reads as false.
    const auto arg = [&a](int i) {
        return a.value(i);
    };
    // The rows carry types as plain numbers to fit into the one argument list, so the number is
    // turned back into the enumeration here.
    const auto type = [&a](int i) {
        return TextMessageType(TextMessageType::Value(a.value(i)));
    };
    // Stays null when no name below matches. The test checks for that and prints the name, so a
    // misspelt kind fails its row instead of crashing.
    PermissionWatcher* watcher = nullptr;
// Builds one comparison per watcher: #Kind gives the text to match and Kind## the class name, so
// AdminAction creates an AdminActionPermissionWatcher. __VA_OPT__ puts the comma in just when
// there are arguments of its own before requester and engine; without it a watcher that takes none
// would not compile.
#define KORVEL_WATCHER(Kind, ...)                                                                                      \
    if (kind == QLatin1String(#Kind))                                                                                  \
        watcher = new Kind##PermissionWatcher(__VA_ARGS__ __VA_OPT__(, ) requester, engine);
    // Flags travel as numbers and are turned into bool with != 0: {Hall, yes, issue} for
    // CreateTextMessage becomes room 10, true, Issue. DownloadAttachment takes the whole list as
    // attachment ids, and AddUserToPublicRooms reads the first value as the user and the rest as
    // rooms.
    KORVEL_WATCHER(AdminAction)
    KORVEL_WATCHER(CreatePrivateRoom, arg(0))
    KORVEL_WATCHER(CreatePublicRoom)
    KORVEL_WATCHER(ClonePublicRoom, arg(0))
    KORVEL_WATCHER(SearchUser)
    KORVEL_WATCHER(CanRenewWebApiAccessToken, arg(0))
    KORVEL_WATCHER(CanSeeOtherUsersPropertiesPersonalDetails)
    KORVEL_WATCHER(CreateTextMessage, arg(0), arg(1) != 0, type(2))
    KORVEL_WATCHER(DeleteTextMessage, arg(0))
    KORVEL_WATCHER(SetIssueProperty, arg(0))
    KORVEL_WATCHER(CreateIssues, arg(0), arg(1) != 0)
    KORVEL_WATCHER(CreateMeetings, arg(0), arg(1) != 0)
    KORVEL_WATCHER(ReadRoomContent, arg(0))
    KORVEL_WATCHER(CreateAttachmentWithNewTextMessage, arg(0), arg(1) != 0)
    KORVEL_WATCHER(CreateAttachmentForExistingTextMessage, arg(0))
    KORVEL_WATCHER(UploadAttachment, arg(0))
    KORVEL_WATCHER(DownloadAttachment, a)
    KORVEL_WATCHER(RenameOrDeleteAttachment, arg(0))
    KORVEL_WATCHER(MoveAttachmentToAnotherTextMessage, arg(0), arg(1))
    KORVEL_WATCHER(ModeratePublicRoom, arg(0))
    KORVEL_WATCHER(SetPublicRoomModerator, arg(0), arg(1), arg(2) != 0)
    KORVEL_WATCHER(SetRoomPinnedOrArchivedOrMuted, arg(0))
    KORVEL_WATCHER(AddUserToPublicRoom, arg(0), arg(1))
    KORVEL_WATCHER(AddUserToPublicRooms, arg(0), FlatSet<qint64>(a.mid(1)))
    KORVEL_WATCHER(RemoveUserFromPublicRoom, arg(0), arg(1))
    KORVEL_WATCHER(DeleteRoom, arg(0))
    KORVEL_WATCHER(CanUserSelfAddToRoom, arg(0))
    KORVEL_WATCHER(CanUserSelfRemoveFromRoom, arg(0))
    KORVEL_WATCHER(SetUserAdminRole, arg(0), arg(1) != 0)
    KORVEL_WATCHER(SetUserPassword, arg(0))
    KORVEL_WATCHER(UpdateUserProfile, arg(0))
    KORVEL_WATCHER(CanCall, arg(0))
    KORVEL_WATCHER(ShareScreen, arg(0))
    KORVEL_WATCHER(CanSendNudge, arg(0))
    KORVEL_WATCHER(IntercomListen, arg(0))
    KORVEL_WATCHER(IntercomTalk, arg(0))
    KORVEL_WATCHER(IntercomWatchVideo, arg(0))
    KORVEL_WATCHER(IntercomStreamVideo, arg(0))
#undef KORVEL_WATCHER
    // Two forms: with a second argument the new type.
    if (kind == QLatin1String("UpdateTextMessage"))
        watcher = a.size() > 1 ? new UpdateTextMessagePermissionWatcher(arg(0), type(1), requester, engine)
                               : new UpdateTextMessagePermissionWatcher(arg(0), requester, engine);
    // Target, new status, then the accepted current statuses (all three when none is given).
    if (kind == QLatin1String("SetUserStatus")) {
        // mid(2) is empty when a row gives just target and new status. So {Author, suspended}
        // accepts any current status, while {Author, suspended, suspended} accepts Suspended alone
        // and is denied for an Active author.
        QList<UserStatus> accepted;
        for (const qint64 status : a.mid(2))
            accepted.append(UserStatus::fromInt(int(status)));
        watcher = new SetUserStatusPermissionWatcher(arg(0), accepted.isEmpty() ? UserStatus::allValues() : accepted,
                                                     UserStatus::fromInt(int(arg(1))), requester, engine);
    }
    // The caller owns the watcher, which was created without a parent, so nothing else deletes it.
    return std::unique_ptr<PermissionWatcher>(watcher);
}

void setPersonal(PermissionFixture& fixture, qint64 userId, qint64 roomId, int key)
{
    // Hands over a complete set with one key Denied and the rest Inherited. A setup that needs two
    // denials at once builds its own set rather than calling this twice.
    fixture.setPersonalRoomPermissions(userId, roomId, with(RoomPermissions(), key, D));
}

void setPersonalGlobal(PermissionFixture& fixture, qint64 userId, const GlobalPermissions& permissions,
                       bool forcedToChangePassword = false)
{
    // Reads the stored user, changes copies of its properties and writes them back, so the other
    // fields of the user keep their values.
    User user = fixture.engine()->userEngine()->findUserByUserId(userId);
    UserProperties properties = user.properties();
    properties.setPersonalGlobalPermissions(permissions);
    // Written on every call, so a setup that does not ask for the flag also clears it.
    properties.setIsUserForcedToChangeItsPassword(forcedToChangePassword);
    user.setProperties(properties);
    fixture.engine()->userEngine()->updateUser(user);
}

// A change to the fixture, as a client's earlier request would have made it.
void applySetup(const QString& setup, PermissionFixture& fixture)
{
    Engine* engine = fixture.engine();
    // Both kinds of room are denied together, so one setup serves the private and the public
    // creation rows as well as the search row.
    GlobalPermissions noRooms;
    noRooms.setCanCreatePrivateRoom(D);
    noRooms.setCanCreatePublicRoom(D);
    // An empty name means the fixture as seeded. An unknown one ends in qFatal below, because a
    // misspelt setup would otherwise test the unchanged fixture and might pass by accident.
    if (setup.isEmpty())
        return;
    if (setup == QLatin1String("admin and peer share a private room"))
        engine->roomEngine()->createPrivateRoom(Admin, Peer);
    else if (setup == QLatin1String("member may create no room"))
        setPersonalGlobal(fixture, Member, noRooms);
    else if (setup == QLatin1String("basic set creates no room")) {
        // Starts from all granted, so nothing but room creation is taken away. Unlike noRooms,
        // which goes into one user's personal layer, this applies to everyone.
        GlobalPermissions basic = GlobalPermissions::allGranted();
        basic.setCanCreatePrivateRoom(D);
        basic.setCanCreatePublicRoom(D);
        engine->serverPropertyEngine()->setBasicGlobalPermissions(basic);
    } else if (setup == QLatin1String("member may send nothing in the main thread"))
        setPersonal(fixture, Member, Hall, 1);
    else if (setup == QLatin1String("author may not edit own replies"))
        setPersonal(fixture, Author, Hall, 4);
    else if (setup == QLatin1String("author may not edit own posts"))
        setPersonal(fixture, Author, Hall, 3);
    else if (setup == QLatin1String("author may not create issues"))
        setPersonal(fixture, Author, Hall, 23);
    else if (setup == QLatin1String("member may not change unrelated issues"))
        setPersonal(fixture, Member, Hall, 11);
    else if (setup == QLatin1String("suspended may not change unrelated issues"))
        setPersonal(fixture, Suspended, Hall, 11);
    else if (setup == QLatin1String("author may not attach to own posts"))
        setPersonal(fixture, Author, Hall, 5);
    else if (setup == QLatin1String("author may neither attach nor send files")) {
        // Both denials have to be in the same set, because the upload rule accepts either
        // permission: with just one of them denied, the author may still upload.
        RoomPermissions personal;
        personal.setCanAttachOrDeleteFilesInOwnTextMessagesInMainThread(D);
        personal.setCanSendFilesIntoRoomInMainThread(D);
        fixture.setPersonalRoomPermissions(Author, Hall, personal);
    } else if (setup == QLatin1String("member may send no files"))
        setPersonal(fixture, Member, Hall, 7);
    else if (setup == QLatin1String("author moderates the hall too"))
        fixture.setModerator(Author, Hall, true);
    else if (setup == QLatin1String("admin is in the private room"))
        fixture.addMember(Admin, PrivateRoom);
    else if (setup == QLatin1String("member is forced to change a password he may not change")) {
        // Not permitted and forced at once, so that the row can tell which of the two wins. The
        // next setup stores the same denial without the flag.
        GlobalPermissions noPassword;
        noPassword.setCanChangePassword(D);
        setPersonalGlobal(fixture, Member, noPassword, true);
    } else if (setup == QLatin1String("member may not change his password")) {
        GlobalPermissions noPassword;
        noPassword.setCanChangePassword(D);
        setPersonalGlobal(fixture, Member, noPassword);
    } else if (setup == QLatin1String("admin in the private room, where nobody may talk")) {
        // An administrator who is a member has every permission whatever the basic set says. The
        // denial of key 15 therefore hits just the other two members of the room, which is what
        // the call row needs.
        fixture.addMember(Admin, PrivateRoom);
        engine->serverPropertyEngine()->setBasicPrivateRoomPermissions(with(RoomPermissions::allGranted(), 15, D));
    } else if (setup == QLatin1String("the author may not talk in the hall"))
        setPersonal(fixture, Author, Hall, 15);
    else if (setup == QLatin1String("the hall has no intercom"))
        fixture.setSpecificRoomPermissions(Hall, with(RoomPermissions(), 13, D));
    else
        qFatal("unknown setup %s", qPrintable(setup));
}

using Args = QList<qint64>;
// Named values for the flags in the argument lists, which hold nothing but qint64.
const qint64 yes = 1;
const qint64 no = 0;

// The order of the streamed values must match addColumns, since Qt Test assigns them to the
// columns by position and asserts on a wrong type.
void row(const char* name, const char* kind, const Args& args, qint64 requester, const char* setup, bool granted,
         const QString& reason = QString())
{
    QTest::newRow(name) << QString::fromLatin1(kind) << args << requester << QString::fromLatin1(setup) << granted
                        << reason;
}

// A granted row has no reason to pass, so the comparison also demands that the grant comes with an
// empty one.
void grant(const char* name, const char* kind, const Args& args, qint64 requester, const char* setup = "")
{
    row(name, kind, args, requester, setup, true);
}

// The reason is required and stands before the setup, so a row has to state it. QString() is a
// statement too: denied, and without a text.
void deny(const char* name, const char* kind, const Args& args, qint64 requester, const QString& reason,
          const char* setup = "")
{
    row(name, kind, args, requester, setup, false, reason);
}

// The text shared by the watchers that look up a membership: relationNotFound(1, 11) gives
// "UserToRoomRelation not found by userId=1 and roomId=11." User comes first, then room.
QString relationNotFound(qint64 userId, qint64 roomId)
{
    return QStringLiteral("UserToRoomRelation not found by userId=%1 and roomId=%2.").arg(userId).arg(roomId);
}

void addColumns()
{
    // These names are what QFETCH in the test looks up, and the order is the one in which row
    // streams its values.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Args>("args");
    QTest::addColumn<qint64>("requester");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("reason");
}
}

class tst_PermissionWatchers : public QObject
{
    Q_OBJECT

private slots:
    // The rows share one test function, so a new watcher needs a line in makeWatcher and rows
    // here, not a test of its own.
    void decisions_data();
    void decisions();
    void intercomSummaryRestriction();
};

void tst_PermissionWatchers::decisions_data()
{
    addColumns();
    // Two wordings exist side by side: this one, and "User status must be active." from creating
    // and cloning public rooms. The rows compare whole texts, so they cannot share a constant.
    const QString notActive = QStringLiteral("UserStatus must be active.");
    const QString notOwnerOfMessage = QStringLiteral("Requester is not the owner of this text message");
    const QString notOwnerOfAttachment = QStringLiteral("The requester user is not the owner of this attachment");
    const qint64 regular = TextMessageType::Regular;
    const qint64 issue = TextMessageType::Issue;
    const qint64 meeting = TextMessageType::Meeting;

    // Global and administrative.
    grant("admin action: active administrator", "AdminAction", {}, Admin);
    // The role without the Active status counts for nothing, and the reason speaks of the role,
    // not of the status.
    deny("admin action: suspended administrator", "AdminAction", {}, SuspendedAdmin,
         QStringLiteral("Admin rights required"));
    // An active administrator is denied as well, so the check for the same user must come before
    // the administrator's free pass.
    deny("private room with oneself, even an administrator", "CreatePrivateRoom", {Admin}, Admin,
         QStringLiteral("Private chat with yourself"));
    deny("private room: requester not found", "CreatePrivateRoom", {Member}, Nobody,
         QStringLiteral("User not found by userId=99."));
    // For this watcher the same user is turned away by the status and hears so, while the plain
    // administrator action names the missing rights.
    deny("private room: suspended administrator", "CreatePrivateRoom", {Member}, SuspendedAdmin, notActive);
    // Users 5 and 10 already share room 20. The denial comes without a text.
    deny("private room: a second one with the same user", "CreatePrivateRoom", {Peer}, Member, QString());
    // The setup creates the first room, because users 1 and 10 share none in the fixture and the
    // row would otherwise test an ordinary first one.
    grant("private room: an administrator may have a second", "CreatePrivateRoom", {Peer}, Admin,
          "admin and peer share a private room");
    // -1 stands for no partner yet, so the question is just whether the user may create private
    // rooms at all. The next row shows that the permission does count in this form.
    grant("private room: without a partner", "CreatePrivateRoom", {-1}, Member);
    deny("private room: not permitted", "CreatePrivateRoom", {-1}, Member, QString(), "member may create no room");
    deny("public room: suspended administrator", "CreatePublicRoom", {}, SuspendedAdmin,
         QStringLiteral("User status must be active."));
    // The public form explains a missing permission with a text, the private form above denies
    // without one.
    deny("public room: not permitted", "CreatePublicRoom", {}, Member, QStringLiteral("Denied by permission settings."),
         "member may create no room");
    grant("public room: administrator needs no permission", "CreatePublicRoom", {}, Admin, "basic set creates no room");
    deny("clone: a private room", "ClonePublicRoom", {PrivateRoom}, Member,
         QStringLiteral("Only Public room can be cloned"));
    // Cloning needs membership in the room even for an administrator: user 1 is in the hall but
    // not in the lobby.
    deny("clone: administrator outside the room", "ClonePublicRoom", {Lobby}, Admin, relationNotFound(Admin, Lobby));
    deny("clone: no room", "ClonePublicRoom", {NoRoom}, Member, QStringLiteral("Room not found by roomId=98."));
    // User 7 is a member of the hall, so the status is the thing that stops him.
    deny("clone: suspended member", "ClonePublicRoom", {Hall}, Suspended,
         QStringLiteral("User status must be active."));
    grant("clone: member", "ClonePublicRoom", {Hall}, Member);
    deny("search: suspended administrator", "SearchUser", {}, SuspendedAdmin, notActive);
    // The setup denies room creation in the member's personal layer and search is still granted;
    // the following row puts the same denial into the basic set and search is denied.
    grant("search: the basic set decides, not the user's own", "SearchUser", {}, Member, "member may create no room");
    deny("search: the basic set creates no room", "SearchUser", {}, Member,
         QStringLiteral("Denied in PermissionConfig."), "basic set creates no room");
    grant("search: administrator", "SearchUser", {}, Admin, "basic set creates no room");
    grant("token: one's own", "CanRenewWebApiAccessToken", {Member}, Member);
    deny("token: another user's", "CanRenewWebApiAccessToken", {Author}, Member, QString());
    grant("token: administrator for another user", "CanRenewWebApiAccessToken", {Author}, Admin);
    // The setup denies just the password change. The token permission itself was not touched and
    // falls with it through the dependency.
    deny("token: no password change, no renewal", "CanRenewWebApiAccessToken", {Member}, Member, QString(),
         "member may not change his password");
    grant("personal details: member", "CanSeeOtherUsersPropertiesPersonalDetails", {}, Member);
    // User 99 has no stored user, so the effective set is all denied and the watcher gives no
    // further reason.
    deny("personal details: nobody", "CanSeeOtherUsersPropertiesPersonalDetails", {}, Nobody, QString());

    // Text messages.
    grant("create: a post", "CreateTextMessage", {Hall, no, regular}, Member);
    // Here a missing membership shows as a denial without text, because the watcher reports just
    // the missing permission and not the missing relation.
    deny("create: outside the room", "CreateTextMessage", {Hall, no, regular}, Outsider, QString());
    // The second argument says whether the message goes into a discussion. Member 5 could create
    // an issue in the main thread, so the place alone is what denies it.
    deny("create: an issue in a discussion", "CreateTextMessage", {Hall, yes, issue}, Member,
         QStringLiteral("Creating issues in discussion is forbidden"));
    deny("create: a meeting in a discussion", "CreateTextMessage", {Hall, yes, meeting}, Member,
         QStringLiteral("Creating meetings in discussion is forbidden"));
    // Key 1, sending in the main thread, takes key 23 with it, so the right to create issues goes
    // although it was not denied itself.
    deny("create: an issue where nothing may be sent", "CreateTextMessage", {Hall, no, issue}, Member, QString(),
         "member may send nothing in the main thread");
    // The same setup does not reach the discussion, which has its own sending permission.
    grant("create: a reply where no post may be sent", "CreateTextMessage", {Hall, yes, regular}, Member,
          "member may send nothing in the main thread");
    // Changing a message to the type it already has is refused before any role is looked at.
    deny("update: to its own type, even an administrator", "UpdateTextMessage", {Hello, regular}, Admin,
         QStringLiteral("Text message is already has the same text message type"));
    // The lookup comes first too: without a message there is no room in which a role could be
    // checked.
    deny("update: not found", "UpdateTextMessage", {NoMessage}, Admin,
         QStringLiteral("TextMessage not found by textMessageId=97."));
    grant("update: the moderator, any message", "UpdateTextMessage", {Hello}, Moderator);
    deny("update: a member who is not the author", "UpdateTextMessage", {Hello}, Member, notOwnerOfMessage);
    // Message 100 is a post in the main thread, so losing the right to edit own replies does not
    // matter.
    grant("update: the author of a post", "UpdateTextMessage", {Hello}, Author, "author may not edit own replies");
    // Message 101 answers 100 and so counts as discussion. With the same setup as before, the kind
    // of message decides which permission is asked for.
    deny("update: the author of a reply without the discussion permission", "UpdateTextMessage", {Reply}, Author,
         QString(), "author may not edit own replies");
    // Being allowed to edit the own post is not enough: turning it into an issue also needs the
    // permission to create issues.
    deny("update: to an issue without the permission", "UpdateTextMessage", {Hello, issue}, Author, QString(),
         "author may not create issues");
    // A reply cannot become a meeting for the same reason that one cannot be created there, and
    // with the same text.
    deny("update: a reply to a meeting", "UpdateTextMessage", {Reply, meeting}, Author,
         QStringLiteral("Creating meetings in discussion is forbidden"));
    grant("update: a post to an issue", "UpdateTextMessage", {Hello, issue}, Author);
    grant("delete: the moderator", "DeleteTextMessage", {Hello}, Moderator);
    grant("delete: an active administrator", "DeleteTextMessage", {Hello}, Admin);
    // Ownership is what counts for a plain member: he may write in this room but not remove what
    // user 6 wrote.
    deny("delete: a member who is not the author", "DeleteTextMessage", {Hello}, Member, notOwnerOfMessage);
    // These rows fix the order of the checks for a plain user: first the message, then the
    // requester, then the membership, then whether it is an issue at all, and last the permission.
    deny("issue property: not found", "SetIssueProperty", {NoMessage}, Member,
         QStringLiteral("TextMessage not found by textMessageId=97."));
    deny("issue property: requester not found", "SetIssueProperty", {Issue}, Nobody,
         QStringLiteral("User not found by userId=99."));
    deny("issue property: outside the room", "SetIssueProperty", {Issue}, Outsider, relationNotFound(Outsider, Hall));
    // Member 5 is in the room and message 100 exists, so the check gets as far as the type of the
    // message.
    deny("issue property: a regular message", "SetIssueProperty", {Hello}, Member, QStringLiteral("Issue expected"));
    // Message 102 is assigned to user 5. The permission for unrelated issues is denied, and being
    // the assignee makes it unnecessary.
    grant("issue property: an assignee without the unrelated permission", "SetIssueProperty", {Issue}, Member,
          "member may not change unrelated issues");
    // User 7 neither wrote the issue nor is assigned to it, so here the unrelated permission is
    // really used. He is suspended and is still granted, so the status plays no part in this
    // decision.
    grant("issue property: an unrelated member with the permission", "SetIssueProperty", {Issue}, Suspended);
    deny("issue property: an unrelated member without it", "SetIssueProperty", {Issue}, Suspended, QString(),
         "suspended may not change unrelated issues");
    // Message 100 is not an issue, and a plain member is told so above. The moderator is granted
    // before that check is reached.
    grant("issue property: the moderator", "SetIssueProperty", {Hello}, Moderator);
    deny("read: administrator outside the room", "ReadRoomContent", {Lobby}, Admin, relationNotFound(Admin, Lobby));
    grant("read: member", "ReadRoomContent", {Hall}, Member);

    // Attachments.
    grant("download: no ids", "DownloadAttachment", {}, Outsider);
    // Attachments 1000 and 2000 are both open to member 5, so the unknown id in the middle is the
    // one thing that denies the whole list.
    deny("download: the second id is missing", "DownloadAttachment", {HelloFile, NoAttachment, PrivateFile}, Member,
         QStringLiteral("Attachment not found by attachmentId=96."));
    // Reading and downloading follow the membership alone, so the administrator's role does not
    // open a private room.
    deny("download: administrator outside the room", "DownloadAttachment", {PrivateFile}, Admin,
         relationNotFound(Admin, PrivateRoom));
    grant("download: member", "DownloadAttachment", {HelloFile, ReplyFile}, Member);
    deny("upload: not found", "UploadAttachment", {NoAttachment}, Author,
         QStringLiteral("Attachment not found by attachmentId=96."));
    // Member 5 may send files into this room, but completing the upload of someone else's
    // attachment takes ownership or a higher role.
    deny("upload: another member's attachment", "UploadAttachment", {HelloFile}, Member, notOwnerOfAttachment);
    grant("upload: the moderator", "UploadAttachment", {HelloFile}, Moderator);
    grant("upload: an active administrator", "UploadAttachment", {HelloFile}, Admin);
    // Either of two permissions is enough for the owner. Attaching to own posts is denied here,
    // sending files into the room is left, so the upload goes through; the next row takes both
    // away.
    grant("upload: the author who may only send files", "UploadAttachment", {HelloFile}, Author,
          "author may not attach to own posts");
    deny("upload: the author who may neither attach nor send", "UploadAttachment", {HelloFile}, Author, QString(),
         "author may neither attach nor send files");
    grant("attach to existing: the author", "CreateAttachmentForExistingTextMessage", {Hello}, Author);
    // Denying the edit of own posts also denies attaching to them, so both checks would fail. The
    // text belongs to the edit check, which shows that it runs first.
    deny("attach to existing: the author who may not edit it", "CreateAttachmentForExistingTextMessage", {Hello},
         Author,
         QStringLiteral("Since there is no permission to update a text message, there is no permission to add an "
                        "attachment to it."),
         "author may not edit own posts");
    // The setup restricts user 6 and nobody else, so the moderator's right to edit any message in
    // the room also carries over to attaching.
    grant("attach to existing: the moderator", "CreateAttachmentForExistingTextMessage", {Hello}, Moderator,
          "author may not edit own posts");
    // Now editing is still allowed and just the attaching is denied, which gives the denial
    // without text.
    deny("attach to existing: the author who may not attach", "CreateAttachmentForExistingTextMessage", {Hello}, Author,
         QString(), "author may not attach to own posts");
    deny("attach to existing: another member's", "CreateAttachmentForExistingTextMessage", {Hello}, Member,
         notOwnerOfMessage);
    // The outsider does not own the message either. He is told about the missing relation, so the
    // membership is checked before the ownership.
    deny("attach to existing: outside the room", "CreateAttachmentForExistingTextMessage", {Hello}, Outsider,
         relationNotFound(Outsider, Hall));
    grant("attach with a new message: member", "CreateAttachmentWithNewTextMessage", {Hall, no}, Member);
    // Key 7 covers sending files in the main thread. With the flag for a discussion the following
    // row asks for another key, which the setup leaves alone.
    deny("attach with a new message: no files", "CreateAttachmentWithNewTextMessage", {Hall, no}, Member, QString(),
         "member may send no files");
    grant("attach with a new reply: the discussion variant", "CreateAttachmentWithNewTextMessage", {Hall, yes}, Member,
          "member may send no files");
    deny("attach with a new message: outside the room", "CreateAttachmentWithNewTextMessage", {Hall, no}, Outsider,
         relationNotFound(Outsider, Hall));
    grant("rename or delete: the author", "RenameOrDeleteAttachment", {HelloFile}, Author);
    grant("rename or delete: the moderator", "RenameOrDeleteAttachment", {HelloFile}, Moderator);
    deny("rename or delete: another member", "RenameOrDeleteAttachment", {HelloFile}, Member, notOwnerOfAttachment);
    // Messages 100 and 101 are both by user 6, so he may take the file from one and add it to the
    // other.
    grant("move: between the author's messages", "MoveAttachmentToAnotherTextMessage", {HelloFile, Reply}, Author);
    // The moderator may handle the file in the hall, but message 200 lies in room 20, where he is
    // no member. Both ends of the move must be allowed, and the denial does not say which one
    // failed.
    deny("move: into a message one may not extend", "MoveAttachmentToAnotherTextMessage", {HelloFile, PrivateMessage},
         Moderator, QString());

    // Membership and room settings.
    deny("moderate: requester not found", "ModeratePublicRoom", {Hall}, Nobody,
         QStringLiteral("User not found by userId=99."));
    // User 7 belongs to the hall, so the text must come from the status check and not from the
    // membership or the role.
    deny("moderate: suspended", "ModeratePublicRoom", {Hall}, Suspended, notActive);
    deny("moderate: no room", "ModeratePublicRoom", {NoRoom}, Member, QStringLiteral("Room not found by roomId=98."));
    // The administrator's right to moderate holds in rooms he belongs to: denied for the lobby
    // here, granted for the hall below.
    deny("moderate: administrator outside the room", "ModeratePublicRoom", {Lobby}, Admin,
         relationNotFound(Admin, Lobby));
    // Member 5 passes the membership check in room 20 and is stopped by the room type before his
    // role is considered.
    deny("moderate: a private room", "ModeratePublicRoom", {PrivateRoom}, Member,
         QStringLiteral("The meeting room type expected."));
    deny("moderate: a member", "ModeratePublicRoom", {Hall}, Member,
         QStringLiteral("Moderator or admin rights required"));
    grant("moderate: the moderator", "ModeratePublicRoom", {Hall}, Moderator);
    grant("moderate: an administrator member", "ModeratePublicRoom", {Hall}, Admin);
    deny("set moderator: administrator outside the room", "SetPublicRoomModerator", {Lobby, Author, yes}, Admin,
         relationNotFound(Admin, Lobby));
    deny("set moderator: a member", "SetPublicRoomModerator", {Hall, Author, yes}, Member,
         QStringLiteral("Room moderator or Admin privilege required"));
    // The setup puts the administrator into the private room, because otherwise the missing
    // membership would be reported and the room type not be reached.
    deny("set moderator: a private room", "SetPublicRoomModerator", {PrivateRoom, Member, yes}, Admin,
         QStringLiteral("Cannot set moderator for private room."), "admin is in the private room");
    // The requester's own rights are settled first; then the target is looked up and has to be in
    // the room as well.
    deny("set moderator: target outside the room", "SetPublicRoomModerator", {Hall, Outsider, yes}, Moderator,
         relationNotFound(Outsider, Hall));
    // Asking for the state that already holds is refused, in both directions, instead of being
    // granted as a change without effect.
    deny("set moderator: already moderator", "SetPublicRoomModerator", {Hall, Moderator, yes}, Admin,
         QStringLiteral("The target user is already moderator"));
    deny("set moderator: already not moderator", "SetPublicRoomModerator", {Hall, Member, no}, Moderator,
         QStringLiteral("The target user is already not moderator"));
    // User 4 is the hall's only moderator. The rule that a room keeps one is not lifted for an
    // administrator.
    deny("set moderator: the last one, even by an administrator", "SetPublicRoomModerator", {Hall, Moderator, no},
         Admin, QStringLiteral("Cannot disable the last moderator in this room."));
    // With users 4 and 6 as moderators, taking the role from 4 leaves one, so the same request is
    // granted.
    grant("set moderator: one of two", "SetPublicRoomModerator", {Hall, Moderator, no}, Admin,
          "author moderates the hall too");
    grant("set moderator: promote", "SetPublicRoomModerator", {Hall, Member, yes}, Moderator);
    // Pinning needs just a membership, in a private room too, and no permission from the sets.
    grant("pin: member", "SetRoomPinnedOrArchivedOrMuted", {PrivateRoom}, Member);
    grant("self add: switch on", "CanUserSelfAddToRoom", {Lobby}, Outsider);
    deny("self add: switch off", "CanUserSelfAddToRoom", {Hall}, Outsider, QString());
    // The hall's switch is off, which the row above confirms for a plain user, and the
    // administrator gets in regardless.
    grant("self add: administrator", "CanUserSelfAddToRoom", {Hall}, Admin);
    // The room type is checked before the administrator's right, so he cannot add himself to a
    // private room.
    deny("self add: a private room", "CanUserSelfAddToRoom", {PrivateRoom}, Admin,
         QStringLiteral("Only RoomType::Public is allowed"));
    deny("self add: no room", "CanUserSelfAddToRoom", {NoRoom}, Admin, QStringLiteral("Room not found by roomId=98."));
    deny("self remove: a private room", "CanUserSelfRemoveFromRoom", {PrivateRoom}, Member,
         QStringLiteral("Only RoomType::Public is allowed"));
    deny("self remove: switch off", "CanUserSelfRemoveFromRoom", {Lobby}, Author, QString());
    // The lobby's self-remove switch is off and stops user 6, but not the moderator.
    grant("self remove: the moderator", "CanUserSelfRemoveFromRoom", {Lobby}, Moderator);
    grant("add: oneself where self-add is on", "AddUserToPublicRoom", {Outsider, Lobby}, Outsider);
    // User 6 is in the lobby without being moderator. The self-add switch lets people add
    // themselves, not others.
    deny("add: someone else where self-add is on", "AddUserToPublicRoom", {Outsider, Lobby}, Author, QString());
    grant("add: someone else, by the moderator", "AddUserToPublicRoom", {Outsider, Lobby}, Moderator);
    deny("add: oneself where self-add is off", "AddUserToPublicRoom", {Outsider, Hall}, Outsider, QString());
    // Adding somebody else takes moderator rights, and an administrator has those just in rooms he
    // is in. For adding himself he needs no membership.
    deny("add: an administrator outside the room, someone else", "AddUserToPublicRoom", {Outsider, Lobby}, Admin,
         QString());
    // This watcher words a missing user in its own way, and the text is compared as it stands.
    deny("add: target not found", "AddUserToPublicRoom", {Nobody, Lobby}, Moderator,
         QStringLiteral("User is not exists"));
    deny("add: already a member", "AddUserToPublicRoom", {Author, Lobby}, Moderator,
         QStringLiteral("User is already in Room"));
    // The form for several rooms asks the single-room question for each of them and passes its
    // reason on unchanged.
    deny("add to rooms: already in one of them", "AddUserToPublicRooms", {Author, Lobby}, Moderator,
         QStringLiteral("User is already in Room"));
    // With no rooms there is nothing to deny, so even a plain member is granted for another user.
    grant("add to rooms: none", "AddUserToPublicRooms", {Author}, Member);
    // Self-add is on in room 11 and off in room 10, so one of the two would be granted alone. A
    // single denied room denies the whole request.
    deny("add to rooms: the first denial, in id order", "AddUserToPublicRooms", {Outsider, Lobby, Hall}, Outsider,
         QString());
    grant("remove: oneself where self-remove is on", "RemoveUserFromPublicRoom", {Member, Hall}, Member);
    deny("remove: oneself where self-remove is off", "RemoveUserFromPublicRoom", {Author, Lobby}, Author, QString());
    deny("remove: someone else, by a member", "RemoveUserFromPublicRoom", {Author, Hall}, Member, QString());
    grant("remove: someone else, by the moderator", "RemoveUserFromPublicRoom", {Author, Hall}, Moderator);
    // The requester may remove members here, so the denial concerns the target, who has no
    // relation to the hall.
    deny("remove: target outside the room", "RemoveUserFromPublicRoom", {Outsider, Hall}, Moderator,
         relationNotFound(Outsider, Hall));
    // The hall lets members remove themselves, and the moderator may remove others, but neither
    // helps: the room would be left without a moderator. An administrator meets the same rule in
    // the next row.
    deny("remove: the only moderator, even by himself", "RemoveUserFromPublicRoom", {Moderator, Hall}, Moderator,
         QStringLiteral("Removing last Moderator from Public Room is forbidden"));
    deny("remove: the only moderator, by an administrator", "RemoveUserFromPublicRoom", {Moderator, Hall}, Admin,
         QStringLiteral("Removing last Moderator from Public Room is forbidden"));
    // A second moderator stays behind, so the removal goes through.
    grant("remove: one of two moderators", "RemoveUserFromPublicRoom", {Moderator, Hall}, Admin,
          "author moderates the hall too");
    deny("delete room: suspended", "DeleteRoom", {Hall}, Suspended, notActive);
    deny("delete room: no room", "DeleteRoom", {NoRoom}, Member, QStringLiteral("Room not found by roomId=98."));
    // Deleting is an exception to the membership rule for administrators: user 1 is not in the
    // lobby and may delete it, while cloning, reading and moderating it are denied to him.
    grant("delete room: an administrator outside it", "DeleteRoom", {Lobby}, Admin);
    deny("delete room: outside it", "DeleteRoom", {Lobby}, Member, relationNotFound(Member, Lobby));
    // A private room has no moderators to ask, so being one of its members is enough.
    grant("delete room: a member of a private room", "DeleteRoom", {PrivateRoom}, Member);
    // This is the text a plain member gets for a public room. It sounds like an internal error but
    // is the regular denial here.
    deny("delete room: a member of a public room", "DeleteRoom", {Hall}, Member,
         QStringLiteral("Unhandled RoomType:Public"));
    grant("delete room: the moderator", "DeleteRoom", {Hall}, Moderator);

    // User administration.
    const qint64 active = UserStatus::Active;
    // UserStatus values are passed as numbers, like the message types, and turned back in
    // makeWatcher.
    const qint64 suspended = UserStatus::Suspended;
    deny("status: not an administrator", "SetUserStatus", {Author, suspended}, Member, QString());
    // A suspended administrator is treated like any other user and gets the same denial without
    // text, so he cannot, for instance, reactivate himself.
    deny("status: suspended administrator", "SetUserStatus", {Author, suspended}, SuspendedAdmin, QString());
    deny("status: oneself", "SetUserStatus", {Admin, suspended}, Admin,
         QStringLiteral("You can't set user status for yourself."));
    // The target is looked up after the requester's rights and the check for oneself; a requester
    // without rights does not learn whether the user exists.
    deny("status: target not found", "SetUserStatus", {Nobody, suspended}, Admin,
         QStringLiteral("User not found by userId=99."));
    // The third value limits the accepted current statuses to Suspended. The author is Active, so
    // the request fails before the transition itself is judged.
    deny("status: current status not accepted", "SetUserStatus", {Author, suspended, suspended}, Admin,
         QStringLiteral("Wrong current UserStatus: Active"));
    // No accepted statuses are given, so all are, and the transition check is reached. Its text
    // includes the target's name in lower case as the fixture stores it.
    deny("status: activate an active user", "SetUserStatus", {Author, active}, Admin,
         QStringLiteral("Wrong user status transition for user author: from Active to Active"));
    // A user being deleted can be suspended, as the next row shows, but not taken straight back to
    // Active.
    deny("status: reinstate a user being deleted", "SetUserStatus", {Deleting, active}, Admin,
         QStringLiteral("Wrong user status transition for user deleting: from DeletionInProgress to Active"));
    grant("status: suspend a user being deleted", "SetUserStatus", {Deleting, suspended}, Admin);
    grant("status: suspend an active user", "SetUserStatus", {Author, suspended}, Admin);
    deny("admin role: not an administrator", "SetUserAdminRole", {Author, yes}, Member, QString());
    deny("admin role: oneself", "SetUserAdminRole", {Admin, no}, Admin,
         QStringLiteral("You can't enable or disable the admin role for yourself."));
    deny("admin role: target not found", "SetUserAdminRole", {Nobody, yes}, Admin,
         QStringLiteral("User not found by userId=99."));
    // User 2 is suspended but still has the role, and the role is what this check looks at. The
    // two spaces in the text are part of what is compared.
    deny("admin role: already administrator", "SetUserAdminRole", {SuspendedAdmin, yes}, Admin,
         QStringLiteral("The user already is  admin"));
    deny("admin role: already not administrator", "SetUserAdminRole", {Member, no}, Admin,
         QStringLiteral("The user already is not admin"));
    grant("admin role: grant", "SetUserAdminRole", {Member, yes}, Admin);
    grant("password: administrator for anyone", "SetUserPassword", {Author}, Admin);
    deny("password: someone else's", "SetUserPassword", {Author}, Member, QString());
    grant("password: one's own", "SetUserPassword", {Member}, Member);
    // Asking for the own password is not enough when the permission is taken away.
    deny("password: one's own, not permitted", "SetUserPassword", {Member}, Member, QString(),
         "member may not change his password");
    // The permission is denied here as well, so the flag that forces the change must win;
    // otherwise the user could never satisfy it.
    grant("password: forced to change it", "SetUserPassword", {Member}, Member,
          "member is forced to change a password he may not change");
    // Requester and target are the same id, but a user who does not exist gets no right from that.
    deny("password: requester not found", "SetUserPassword", {Nobody}, Nobody, QString());
    grant("profile: one's own", "UpdateUserProfile", {Member}, Member);
    grant("profile: administrator", "UpdateUserProfile", {Member}, Admin);
    deny("profile: someone else's", "UpdateUserProfile", {Author}, Member, QString());
    // The administrator could edit any other profile, so the target's status is checked before his
    // role.
    deny("profile: being deleted, even by an administrator", "UpdateUserProfile", {Deleting}, Admin,
         QStringLiteral("User deletion is in progress."));
    deny("profile: not found", "UpdateUserProfile", {Nobody}, Admin, QStringLiteral("User not found by userId=99."));

    // Calls, screen sharing, nudges, intercom.
    grant("call: a public room, only the caller counts", "CanCall", {Hall}, Member,
          "the author may not talk in the hall");
    // No reason is given, since the watcher looks at the effective permissions, which are all
    // denied without a membership. An unknown room in the next row ends the same way, even for an
    // administrator.
    deny("call: outside the room", "CanCall", {Lobby}, Member, QString());
    deny("call: no room", "CanCall", {NoRoom}, Admin, QString());
    grant("call: a private room whose members may talk", "CanCall", {PrivateRoom}, Member);
    // The administrator himself may talk, being a member with full rights, so the denial can come
    // from users 5 and 10 alone. In the public hall one silenced member does not block a call.
    deny("call: a private room where another member may not talk", "CanCall", {PrivateRoom}, Admin, QString(),
         "admin in the private room, where nobody may talk");
    // Denying key 13 also removes talking and the other intercom permissions for the member, so a
    // call is no longer possible.
    deny("call: no intercom in the room", "CanCall", {Hall}, Member, QString(), "the hall has no intercom");
    grant("screen: the personal layer lifts the room's denial", "ShareScreen", {Hall}, Member);
    // User 6 has no personal set that lifts the room's denial, which is the difference to member 5
    // above.
    deny("screen: the room denies it", "ShareScreen", {Hall}, Author, QString());
    // Key 18 is not among those that fall with key 13, so member 5 keeps his personal grant.
    grant("screen: not tied to the intercom", "ShareScreen", {Hall}, Member, "the hall has no intercom");
    // Member 5's personal set grants nudges as well, but a basic denial cannot be lifted from
    // above.
    deny("nudge: the basic set denies it", "CanSendNudge", {Hall}, Member, QString());
    // A private room reads the basic private set, which the fixture leaves without this denial.
    grant("nudge: a private room", "CanSendNudge", {PrivateRoom}, Member);
    grant("listen", "IntercomListen", {Hall}, Member);
    // The denial is stored for user 6 alone and takes away talking; listening for member 5 is
    // granted one row above under the unchanged fixture.
    deny("talk: the author may not", "IntercomTalk", {Hall}, Author, QString(), "the author may not talk in the hall");
    deny("watch: no intercom", "IntercomWatchVideo", {Hall}, Member, QString(), "the hall has no intercom");
    deny("stream: outside the room", "IntercomStreamVideo", {Lobby}, Member, QString());
}

void tst_PermissionWatchers::decisions()
{
    QFETCH(QString, kind);
    QFETCH(Args, args);
    QFETCH(qint64, requester);
    QFETCH(QString, setup);
    QFETCH(bool, granted);
    QFETCH(QString, reason);
    // Built anew for every row, so a setup cannot affect the rows after it and the rows may be run
    // singly or in any order.
    PermissionFixture fixture;
    // Applied before the watcher exists, so its first decision already sees the change. Whether a
    // watcher follows later changes is tested elsewhere and does not blur the result here.
    applySetup(setup, fixture);
    const std::unique_ptr<PermissionWatcher> watcher = makeWatcher(kind, args, requester, fixture.engine());
    // Must come before the first use of the pointer, which is null for a kind that makeWatcher
    // does not know.
    QVERIFY2(watcher, qPrintable(kind));
    // Compares the grant and the whole reason, so a check moved to another place in a watcher
    // shows up as a different text even when the answer is still a denial.
    QCOMPARE(watcher->permission(), Permission(granted, reason));
    // A clone decides the same.
    const std::unique_ptr<PermissionWatcher> copy(watcher->clone(nullptr));
    // Covers the clone of each kind with the arguments of its rows; an argument dropped in clone
    // tends to show as another decision or another reason.
    QCOMPARE(copy->permission(), watcher->permission());
}

void tst_PermissionWatchers::intercomSummaryRestriction()
{
    PermissionFixture fixture;
    Engine* engine = fixture.engine();
    // A null summary names no user to check, so it is handed back as null and not as an empty
    // summary of user 0.
    QVERIFY(restrictUserIntercomSummaryByPermissions(engine, UserIntercomSummary()).isNull());

    // Unsorted, repeated, a room he is not in and one that does not exist.
    const IntercomPeers wishes({PrivateRoom, Hall, PrivateRoom, Lobby, NoRoom, Hall});
    // The same wishes go into all four sets, so that a set left unfiltered would stand out in the
    // comparison.
    const UserIntercomSummary summary(Member, wishes, wishes, wishes, wishes);
    // From {20, 10, 20, 11, 98, 10} the repeats go, 11 goes because member 5 is not in it, and 98
    // because there is no such room. What remains is compared as 10 and 20.
    const IntercomPeers permitted({Hall, PrivateRoom});
    QCOMPARE(restrictUserIntercomSummaryByPermissions(engine, summary),
             UserIntercomSummary(Member, permitted, permitted, permitted, permitted));

    // Each set by its own permission: the author may not talk in the hall.
    applySetup(QStringLiteral("the author may not talk in the hall"), fixture);
    const IntercomPeers hall({Hall});
    // Just the second set, the one for talking, loses the hall. The other three keep it, so the
    // sets are not filtered by one common answer.
    QCOMPARE(restrictUserIntercomSummaryByPermissions(engine, UserIntercomSummary(Author, hall, hall, hall, hall)),
             UserIntercomSummary(Author, hall, IntercomPeers(), hall, hall));

    // Without intercom the room leaves every set.
    applySetup(QStringLiteral("the hall has no intercom"), fixture);
    // The setup works on the hall's own set, so room 20 is not affected. It adds to the earlier
    // change in the same fixture, which concerned user 6 and has no influence on member 5.
    const IntercomPeers privateRoom({PrivateRoom});
    // The summary is the one used at the start and was not changed by the first call, so the hall
    // disappears here because of the new setting alone.
    QCOMPARE(restrictUserIntercomSummaryByPermissions(engine, summary),
             UserIntercomSummary(Member, privateRoom, privateRoom, privateRoom, privateRoom));
}

// As the class with its Q_OBJECT is in this .cpp file, the moc output has to be included after it.
KORVEL_TEST_CLASS(tst_PermissionWatchers)
#include "tst_permissionwatchers.moc"
