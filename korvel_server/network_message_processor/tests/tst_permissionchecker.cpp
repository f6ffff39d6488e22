// The permission checker on a real engine: its table against the whole catalogue, one verdict per
// type of the table for a non-member, a suspended member and a plain member of the fixture's
// public room, and the composite and mended rules. The fixture is the watchers' (PermissionFixture.h).

#include <test_support/TestMain.h>

#include "MessageSamples.h"
#include "PermissionFixture.h"

#include <network_message_processor/impl/PermissionChecker.h>

#include <client_server_protocol/src/NetworkMessageCatalogue.h>

#include <engine/ServerPropertyEngine.h>
#include <engine/UserToRoomRelationEngine.h>

#include <persistent_data_entities/AttachmentState.h>
#include <persistent_data_entities/DateTimeDuration.h>
#include <persistent_data_entities/IssueStatus.h>
#include <persistent_data_entities/IssueType.h>
#include <persistent_data_entities/TextMessagePriority.h>
#include <persistent_data_entities/UserProperties.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

using namespace client_server_protocol;
using namespace permission_test;
using network_message_processor_impl::PermissionChecker;

using MessagePtr = std::shared_ptr<const NetworkMessage>;
using Setup = std::function<void(PermissionFixture&)>;
// Expected rules and verdicts are written out by hand here, apart from the checker, so a change on
// either side shows as a failed comparison. The lists of type numbers feed the rule check over the
// catalogue and also matrix_data(), which joins them with watchedVerdicts() into three rows a
// type. matrix() builds the request for a row and puts it to a PermissionChecker; rules() does the
// same with a message and a setup step carried by the row. Each such row gets its own fixture, so
// no setup reaches the next one. MessagePtr and Setup are registered because QTest columns hold
// them.
Q_DECLARE_METATYPE(MessagePtr)
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(PermissionChecker::Rule)

namespace
{
using T = NetworkMessageType;
using Rule = PermissionChecker::Rule;

// What the table must say, as the rules are listed for clients; the six types that reach other
// users' rooms or attachments are watched.
const QList<int> kAlwaysGranted = {9,   14,  17,  19,  51,  55,  59,  61,  65,  92,  96,  99,  120,
                                   147, 149, 151, 159, 163, 166, 171, 208, 212, 216, 218, 223, 232,
                                   234, 236, 248, 251, 254, 261, 268, 270, 272, 288, 293, 306, 311};
const QList<int> kAdminOnly = {90,  105, 143, 157, 238, 257, 259, 295, 300, 304, 308, 319, 321,
                               324, 326, 329, 331, 334, 336, 338, 341, 343, 345, 356, 362};
// A type added here also needs a row in watchedVerdicts() and a case in matrixMessage(). Without
// the row matrix_data() fails its coverage comparison, but a forgotten case only falls back to the
// null message.
const QList<int> kWatched = {39,  74,  266, 42,  110, 114, 63,  167, 376, 52,  190, 192, 374, 202, 264,
                             278, 280, 282, 276, 284, 107, 172, 176, 174, 178, 243, 180, 186, 370, 182,
                             360, 184, 298, 302, 364, 366, 368, 188, 210, 241, 194, 225, 372, 227, 206,
                             214, 229, 245, 198, 200, 112, 57,  274, 137, 46,  135, 76};
const QList<int> kOwn = {286};

// The first list that holds the type decides, so a number entered in two lists is not noticed
// here; it raises the total compared in tableCoversTheCatalogue() instead. A type in none of the
// lists must be Unexpected to the checker too, which makes a newly allowed type fail until it is
// listed.
Rule expectedRule(int type)
{
    if (kAlwaysGranted.contains(type))
        return Rule::AlwaysGranted;
    if (kAdminOnly.contains(type))
        return Rule::AdminOnly;
    if (kWatched.contains(type))
        return Rule::Watched;
    if (kOwn.contains(type))
        return Rule::Own;
    return Rule::Unexpected;
}

// A null message of the class of that type; null for a type without class.
MessagePtr nullMessage(NetworkMessageType type)
{
    // The result has to be tested before use: unexpectedMessages() skips a null one, while the
    // table test treats it as a failure for a type that has a rule.
    return message_samples::nullMessageOf(type);
}

// The message of the matrix: a watched type names the fixture's hall (10), its message 100 by
// the author (6), that message's attachment 1000, or the author as target user; other types need
// no fields.
MessagePtr matrixMessage(NetworkMessageType type)
{
    // The requester is not a parameter: the three users of a type send the same message, and only
    // the ids in it decide for whom it concerns himself. A request that names the author is
    // therefore about somebody else for the outsider, the suspended member and the member alike.
    const QByteArray bytes("x");
    switch (type.value()) {
    case T::AppendAttachmentChunkRequest: return std::make_shared<AppendAttachmentChunkRequest>(1, HelloFile, 0, bytes);
    case T::UpdateAttachmentStateRequest:
        return std::make_shared<UpdateAttachmentStateRequest>(1, HelloFile,
                                                              AttachmentState::UploadFromClientToServerInProgress);
    case T::SetAttachmentFileChecksumRequest:
        return std::make_shared<SetAttachmentFileChecksumRequest>(1, HelloFile, bytes);
    case T::SetAttachmentThumbnailRequest: return std::make_shared<SetAttachmentThumbnailRequest>(1, HelloFile, bytes);
    case T::AttachmentChecksumCalculationProgressBroadcast:
        return std::make_shared<AttachmentChecksumCalculationProgressBroadcast>(HelloFile, 3);
    case T::AttachmentChunkRequest: return std::make_shared<AttachmentChunkRequest>(1, HelloFile, 0, 5);
    case T::AttachmentThumbnailRequest: return std::make_shared<AttachmentThumbnailRequest>(1, HelloFile);
    case T::AttachmentFileInfoRequest: return std::make_shared<AttachmentFileInfoRequest>(1, HelloFile);
    case T::AttachmentsRequest: return std::make_shared<AttachmentsRequest>(1, FlatSet<qint64>{HelloFile, ReplyFile});
    case T::AttachmentPagesRequest: return std::make_shared<AttachmentPagesRequest>(1, Hall, 10);
    case T::LatestTextMessagesInRoomRequest: return std::make_shared<LatestTextMessagesInRoomRequest>(1, Hall, 0, 10);
    case T::TextMessagesInRoomRequest:
        return std::make_shared<TextMessagesInRoomRequest>(1, Hall, 0, 0, 10, TextMessagesInRoomRequest::Previous);
    case T::TextMessagePagesRequest: return std::make_shared<TextMessagePagesRequest>(1, Hall, 10);
    case T::SetTextMessageUserReactionRequest:
        return std::make_shared<SetTextMessageUserReactionRequest>(1, Hello, QStringLiteral("+1"));
    // The user named in the broadcast stays the member even when the outsider or the suspended
    // member is the one asking.
    case T::TypingStateBroadcast: return std::make_shared<TypingStateBroadcast>(Member, Hall, true, -1);
    case T::RenameAttachmentRequest:
        return std::make_shared<RenameAttachmentRequest>(1, HelloFile, QStringLiteral("n"));
    case T::DeleteAttachmentRequest: return std::make_shared<DeleteAttachmentRequest>(1, HelloFile);
    case T::MoveAttachmentToAnotherTextMessageRequest:
        // The attachment hangs on one message and is to move to another, so the request touches
        // two messages.
        return std::make_shared<MoveAttachmentToAnotherTextMessageRequest>(1, HelloFile, Reply);
    case T::DeleteTextMessageRequest: return std::make_shared<DeleteTextMessageRequest>(1, Hello);
    case T::SetIssueAssigneesRequest:
        return std::make_shared<SetIssueAssigneesRequest>(1, Hello, FlatSet<qint64>{Member});
    case T::SetTextMessagePriorityRequest:
        return std::make_shared<SetTextMessagePriorityRequest>(1, Hello, TextMessagePriority::High);
    case T::SetIssueTypeRequest: return std::make_shared<SetIssueTypeRequest>(1, Hello, IssueType::Bug);
    case T::SetIssueStatusRequest: return std::make_shared<SetIssueStatusRequest>(1, Hello, IssueStatus::Done);
    case T::SetTextMessageTypeRequest:
        return std::make_shared<SetTextMessageTypeRequest>(1, Hello, TextMessageType::Issue);
    case T::SetMeetingDateTimeDurationRequest:
        return std::make_shared<SetMeetingDateTimeDurationRequest>(1, Hello, DateTimeDuration(1, 2));
    case T::SetUserPasswordRequest:
        return std::make_shared<SetUserPasswordRequest>(1, Author, QStringLiteral("a"), QStringLiteral("b"));
    case T::SetUserProfileFieldsRequest:
        return std::make_shared<SetUserProfileFieldsRequest>(1, Author, UserProperties());
    case T::SetUserPictureRequest: return std::make_shared<SetUserPictureRequest>(1, Author, bytes);
    case T::SetUserAdminRoleRequest: return std::make_shared<SetUserAdminRoleRequest>(1, Author, true);
    case T::SetUserStatusRequest: return std::make_shared<SetUserStatusRequest>(1, Author, UserStatus::Suspended);
    case T::RenewWebApiAccessTokenRequest: return std::make_shared<RenewWebApiAccessTokenRequest>(1, Author, 0);
    case T::CreatePublicRoomRequest: return std::make_shared<CreatePublicRoomRequest>(1, QStringLiteral("New"));
    // The peer already shares a private room with the member but not with the outsider, so the
    // same request can be granted to one and refused to the other.
    case T::CreatePrivateRoomRequest: return std::make_shared<CreatePrivateRoomRequest>(1, Peer);
    case T::ClonePublicRoomRequest: return std::make_shared<ClonePublicRoomRequest>(1, Hall, QStringLiteral("Copy"));
    case T::DeleteRoomRequest: return std::make_shared<DeleteRoomRequest>(1, Hall);
    case T::ClearChatHistoryRequest: return std::make_shared<ClearChatHistoryRequest>(1, Hall, 1000, TimeRange());
    case T::RenamePublicRoomRequest: return std::make_shared<RenamePublicRoomRequest>(1, Hall, QStringLiteral("n"));
    case T::SetSpecificRoomPermissionsRequest:
        return std::make_shared<SetSpecificRoomPermissionsRequest>(1, Hall, RoomPermissions());
    case T::SetPersonalRoomPermissionsRequest:
        return std::make_shared<SetPersonalRoomPermissionsRequest>(1, Author, Hall, RoomPermissions());
    case T::SetAutoAddNewUsersToRoomRequest: return std::make_shared<SetAutoAddNewUsersToRoomRequest>(1, Hall, true);
    case T::SetCanUsersSelfAddToRoomRequest: return std::make_shared<SetCanUsersSelfAddToRoomRequest>(1, Hall, true);
    case T::SetCanUsersSelfRemoveFromRoomRequest:
        return std::make_shared<SetCanUsersSelfRemoveFromRoomRequest>(1, Hall, true);
    case T::SetRoomArchivedRequest: return std::make_shared<SetRoomArchivedRequest>(1, Hall, true);
    case T::SetRoomPinnedRequest: return std::make_shared<SetRoomPinnedRequest>(1, Hall, true);
    case T::SetRoomNotificationsMutedRequest: return std::make_shared<SetRoomNotificationsMutedRequest>(1, Hall, true);
    case T::SetPublicRoomModeratorRequest:
        return std::make_shared<SetPublicRoomModeratorRequest>(1, Hall, Author, true);
    // The outsider is both the user to add and one of the three requesters, so for him this is
    // joining by himself and for the other two it is adding a third person. The same holds for the
    // request with a set of rooms below.
    case T::AddUserToPublicRoomRequest: return std::make_shared<AddUserToPublicRoomRequest>(1, Outsider, Lobby);
    case T::AddUserToPublicRoomsRequest:
        return std::make_shared<AddUserToPublicRoomsRequest>(1, Outsider, FlatSet<qint64>{Lobby});
    case T::RemoveUserFromPublicRoomRequest: return std::make_shared<RemoveUserFromPublicRoomRequest>(1, Author, Hall);
    case T::SearchUserRequest: return std::make_shared<SearchUserRequest>(1, QStringLiteral("a"));
    // The callee is the author, a member of the hall. Calls to oneself, to a non-member and in a
    // private room are separate rows of rules_data().
    case T::StartCallRequest: return std::make_shared<StartCallRequest>(1, QByteArray(16, 'c'), Hall, Author);
    case T::SendNudgeRequest: return std::make_shared<SendNudgeRequest>(1, Hall, FlatSet<qint64>{Author});
    case T::SendScreenVideoFrameRequest: return std::make_shared<SendScreenVideoFrameRequest>(1, Hall, bytes);
    case T::NotifyScreenSharingFinishedCommand: return std::make_shared<NotifyScreenSharingFinishedCommand>(Hall);
    case T::CreateTextMessageRequest:
        return std::make_shared<CreateTextMessageRequest>(
            1, Hall, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("hi"), QByteArray());
    case T::UpdateTextMessageRequest:
        return std::make_shared<UpdateTextMessageRequest>(1, Hello, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                          QStringLiteral("edited"), QByteArray());
    case T::CreateAttachmentRequest:
        // This attaches to the author's message, which none of the three requesters wrote, so the
        // matrix covers just the case of another's message. One's own messages, new and old, are
        // tried in rules_data().
        return std::make_shared<CreateAttachmentRequest>(1, Hall, Hello, QStringLiteral("f"), 5);
    case T::UserSessionInfosRequest: return std::make_shared<UserSessionInfosRequest>(1, Author);
    // Types decided by the type alone end here, since their ids are not looked at. A watched type
    // that lands here is judged on whatever the null message carries, not on the hall, so its
    // verdict would say little about the rule.
    default: return nullMessage(type);
    }
}

struct Verdict
{
    // The flag and the text are both handed to Permission for the comparison, so a wrong reason is
    // a failure of its own even where the denial is right.
    bool granted;
    QString reason;
};
Verdict ok()
{
    return {true, QString()};
}
// Called without an argument it expects a denial with an empty reason, which is not the same as
// accepting whichever reason comes back.
Verdict no(const QString& reason = QString())
{
    return {false, reason};
}

// The text has to match the checker's letter for letter. For the outsider and the hall it gives
// "UserToRoomRelation not found by userId=8 and roomId=10."
QString relationNotFound(qint64 userId, qint64 roomId)
{
    return QStringLiteral("UserToRoomRelation not found by userId=%1 and roomId=%2.").arg(userId).arg(roomId);
}

// The verdicts for the outsider (8), the suspended member (7) and the member (5).
struct MatrixRow
{
    // Rows are filled by position, so the order outsider, suspended, member matters: two swapped
    // verdicts compile without complaint and are then tested against the wrong user.
    int type;
    Verdict outsider, suspended, member;
};

// Besides the watched types this holds the one of kOwn; matrix_data() adds the always granted and
// the administrators' types itself. Where the reasons differ between the three users, they show
// which check refuses first: the outsider mostly fails on the room, the suspended member on his
// status.
QList<MatrixRow> watchedVerdicts()
{
    const QString notActive = QStringLiteral("UserStatus must be active.");
    // This differs from the text above only by a space in "User status". Both are expected, each
    // for its own types, so the two constants cannot be merged.
    const QString notActivePublic = QStringLiteral("User status must be active.");
    const QString notOwnerOfMessage = QStringLiteral("Requester is not the owner of this text message");
    const QString notOwnerOfAttachment = QStringLiteral("The requester user is not the owner of this attachment");
    const QString outside = relationNotFound(Outsider, Hall);
    const QString issueExpected = QStringLiteral("Issue expected");
    const QString notModerator = QStringLiteral("Moderator or admin rights required");
    const QString moderatorOrAdmin = QStringLiteral("Room moderator or Admin privilege required");
    // Ownership comes before membership and status in the rows using these two: the outsider and
    // the suspended member get the same reason as the active member.
    const Verdict upload{false, notOwnerOfAttachment};
    const Verdict message{false, notOwnerOfMessage};
    QList<MatrixRow> rows;
    // Uploads: only the attachment's owner (mended).
    for (const int type : {39, 74, 266, 137, 46})
        rows.append({type, upload, upload, upload});
    // Reading: membership, and an Active requester.
    for (const int type : {42, 110, 76, 114, 63, 167, 376, 57, 274})
        rows.append({type, no(outside), no(notActive), ok()});
    // The outsider is refused here without a reason, unlike in the group above, where the missing
    // relation to the room is named.
    rows.append({52, no(), no(notActive), ok()});
    rows.append({190, {false, notOwnerOfAttachment}, {false, notOwnerOfAttachment}, {false, notOwnerOfAttachment}});
    rows.append({192, {false, notOwnerOfAttachment}, {false, notOwnerOfAttachment}, {false, notOwnerOfAttachment}});
    rows.append({374, no(), no(), no()});
    rows.append({202, message, message, message});
    // The fixture's message is no issue, so even a member is refused. The suspended member gets
    // that same reason and not the one about his status, which means the kind of message is looked
    // at first.
    for (const int type : {264, 278, 280, 282})
        rows.append({type, no(outside), no(issueExpected), no(issueExpected)});
    // Same ownership rule as in the next row, except that the outsider is stopped earlier and gets
    // no reason.
    rows.append({276, no(), message, message});
    rows.append({284, message, message, message});
    for (const int type : {107, 172, 176, 174, 178, 243})
        rows.append({type, no(), no(), no()});
    // Membership of the hall plays no part for this type: the outsider is granted it, and only the
    // status refuses.
    rows.append({180, ok(), no(notActivePublic), ok()});
    rows.append({186, ok(), no(notActive), no()}); // the member shares a private room with the peer
    rows.append({370, no(outside), no(notActivePublic), ok()});
    // The hall is a public room, and for these two types that is what refuses the active member;
    // the room's type becomes part of the reason. The outsider and the suspended member fail
    // before it gets that far.
    for (const int type : {182, 360})
        rows.append({type, no(outside), no(notActive), no(QStringLiteral("Unhandled RoomType:Public"))});
    // Membership, then status, then the moderator's right: each of the three users fails on a
    // different one of these checks.
    for (const int type : {184, 298, 302, 364, 366, 368})
        rows.append({type, no(outside), no(notActive), no(notModerator)});
    for (const int type : {188, 210, 241})
        rows.append({type, no(), no(notActive), ok()});
    // Unlike in the group above, the suspended member is refused for the missing right and not for
    // his status, and the text of the reason is a different one.
    rows.append({194, no(outside), no(moderatorOrAdmin), no(moderatorOrAdmin)});
    // The outsider joins the lobby by himself; nobody else may add him that way (mended).
    for (const int type : {225, 372})
        rows.append({type, ok(), no(), no()});
    rows.append({227, no(), no(), no()});
    rows.append({206, ok(), no(notActive), ok()});
    rows.append({214, no(), no(notActive), ok()});
    rows.append({229, no(), no(), no()}); // the basic set denies nudges, the personal grant cannot lift it
    for (const int type : {245, 135})
        rows.append({type, no(), no(), ok()}); // the room denies screens, member 5's own set grants it
    rows.append({198, no(), no(notActive), ok()});
    rows.append({200, message, message, message});
    // Two checks in a row: the outsider fails on the relation to the room, while the two members
    // pass it and fail on the owner of the message.
    rows.append({112, no(outside), message, message}); // another's message: the existing-message rule
    // The type of kOwn, refused to all three because the request is about the author. It has to be
    // listed here, or the coverage comparison in matrix_data() would miss it. The granted cases
    // are the session rows of rules_data().
    rows.append({286, no(), no(), no()});
    return rows;
}
}

// QTest runs these slots in the order of their declaration and calls matrix_data() and
// rules_data() to fill the rows of the slot with the same name. No fixture is kept as a member, so
// the slots share no state.
class tst_PermissionChecker : public QObject
{
    Q_OBJECT

private slots:
    void tableCoversTheCatalogue();
    void unexpectedMessages();
    void matrix_data();
    void matrix();
    void rules_data();
    void rules();
};

void tst_PermissionChecker::tableCoversTheCatalogue()
{
    // Only the total, 122, is compared, so it notices a type added, dropped or entered twice but
    // not one moved from list to list. The loop below finds the move, since it compares the rule
    // type by type.
    QCOMPARE(kAlwaysGranted.size() + kAdminOnly.size() + kWatched.size() + kOwn.size(), 45 + 25 + 48 + 4);
    for (const NetworkMessageType type : NetworkMessageType::allValues()) {
        QCOMPARE(PermissionChecker::ruleOf(type), expectedRule(type.intValue()));
        // A type with a rule can reach the checker as a message, so it must have a class. The name
        // is printed on failure because the loop would not otherwise tell which type it stopped
        // at.
        if (PermissionChecker::ruleOf(type) != Rule::Unexpected)
            QVERIFY2(nullMessage(type), qPrintable(type.name()));
    }
}

// The session-less requests, responses, events, and what clients send only over UDP.
void tst_PermissionChecker::unexpectedMessages()
{
    PermissionFixture fixture;
    // The requester is an active administrator, so a refusal here cannot come from missing rights
    // or from the status: it is the type itself that is refused.
    const PermissionChecker checker(Admin, fixture.engine());
    int checked = 0;
    for (const NetworkMessageType type : NetworkMessageType::allValues()) {
        const MessagePtr message = nullMessage(type);
        if (PermissionChecker::ruleOf(type) != Rule::Unexpected || !message)
            continue;
        // The same text is used twice: the checker logs it as it is and returns it with
        // "PermissionManager: " in front.
        const QString text = QStringLiteral("Unexpected NetworkMessage: ") + message->toString();
        // The warning must be announced before the call that logs it, and QTest fails the test if
        // it never arrives. The pattern begins with a quote because QDebug prints a QString in
        // quotes. It is anchored at the start and covers 40 characters, 27 of them the fixed
        // prefix and 13 the start of the message's own text; the rest may be anything.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(QLatin1Char('"') + text.left(40))));
        QCOMPARE(checker.checkPermission(*message), Permission(false, QStringLiteral("PermissionManager: ") + text));
        ++checked;
    }
    // Guards against a loop that skips everything: without it the test would pass with no message
    // checked.
    QVERIFY(checked > 150);
    // A message with its fields filled, after the null ones of the loop. Here the whole logged
    // line is compared, not just its beginning.
    const PingRequest ping(7, 1000, 20);
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("\"Unexpected NetworkMessage: %1\"").arg(ping.toString())));
    QCOMPARE(checker.checkPermission(ping).denialReason,
             QStringLiteral("PermissionManager: Unexpected NetworkMessage: ") + ping.toString());
}

void tst_PermissionChecker::matrix_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("requester");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("reason");
    QList<MatrixRow> rows = watchedVerdicts();
    for (const int type : kAlwaysGranted)
        rows.append({type, ok(), ok(), ok()});
    // None of the three users is an administrator, so they share one verdict. The granted side of
    // this rule is in rules_data().
    const Verdict admin = no(QStringLiteral("Admin rights required"));
    for (const int type : kAdminOnly)
        rows.append({type, admin, admin, admin});
    QList<int> covered;
    for (const MatrixRow& row : rows) {
        covered.append(row.type);
        const QString name = NetworkMessageType::fromInt(row.type).name();
        // The casts give the three tuples one type, which the braced list needs, and match the
        // qint64 column, since QTest refuses a value whose type differs from its column's.
        for (const auto& [label, requester, verdict] :
             {std::tuple{"non-member", qint64(Outsider), row.outsider},
              std::tuple{"suspended member", qint64(Suspended), row.suspended},
              std::tuple{"member", qint64(Member), row.member}}) {
            QTest::addRow("%d %s, %s", row.type, qPrintable(name), label)
                << row.type << requester << verdict.granted << verdict.reason;
        }
    }
    // Rows come in groups and the lists in their own order, so both are sorted before the
    // comparison. A type without a row, a row without a listed type and a doubled row all make the
    // two lists differ.
    std::sort(covered.begin(), covered.end());
    QList<int> table = kAlwaysGranted + kAdminOnly + kWatched + kOwn;
    std::sort(table.begin(), table.end());
    QCOMPARE(covered, table);
}

void tst_PermissionChecker::matrix()
{
    QFETCH(int, type);
    QFETCH(qint64, requester);
    QFETCH(bool, granted);
    QFETCH(QString, reason);
    PermissionFixture fixture;
    const MessagePtr message = matrixMessage(NetworkMessageType::fromInt(type));
    // The message is checked before the verdict, so that a case of matrixMessage() building the
    // wrong class fails for that reason and not as a puzzling permission.
    QVERIFY(message);
    QCOMPARE(message->type().intValue(), type);
    QCOMPARE(PermissionChecker(requester, fixture.engine()).checkPermission(*message), Permission(granted, reason));
}

void tst_PermissionChecker::rules_data()
{
    QTest::addColumn<MessagePtr>("message");
    QTest::addColumn<qint64>("requester");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("reason");
    const Setup none = [](PermissionFixture&) {};
    // The parameter types do the conversion the columns need: a shared pointer to a derived
    // request becomes a MessagePtr and a lambda becomes a Setup. Streamed directly into the row,
    // either would have a type different from its column's.
    const auto row = [](const char* name, MessagePtr message, qint64 requester, const Setup& setup,
                        const Verdict& verdict) {
        QTest::newRow(name) << message << requester << setup << verdict.granted << verdict.reason;
    };
    // With a parent the new message is a reply in a discussion; 0 stands for a message of the room
    // itself.
    const auto post = [](qint64 roomId, const QString& text, qint64 parent = 0,
                         TextMessageType type = TextMessageType::Regular) {
        return std::make_shared<CreateTextMessageRequest>(1, roomId, parent, type, TextMarkupType::TextPlain, text,
                                                          QByteArray());
    };
    const auto update = [](qint64 textMessageId, TextMessageType type) {
        return std::make_shared<UpdateTextMessageRequest>(1, textMessageId, type, TextMarkupType::TextPlain,
                                                          QStringLiteral("edited"), QByteArray());
    };
    const auto attach = [](qint64 roomId, qint64 textMessageId) {
        return std::make_shared<CreateAttachmentRequest>(1, roomId, textMessageId, QStringLiteral("f"), 5);
    };
    const auto call = [](qint64 roomId, qint64 calleeUserId) {
        return std::make_shared<StartCallRequest>(1, QByteArray(16, 'c'), roomId, calleeUserId);
    };
    // It changes the member's own set in the hall and nobody else's, so it has an effect only in
    // rows where the member is the requester and the hall is the room.
    const auto noFiles = [](PermissionFixture& fixture) {
        fixture.setPersonalRoomPermissions(Member, Hall, with(RoomPermissions(), 7, PermissionState::Denied));
    };
    // Returns a setup and does nothing yet: it runs in rules(), after rules_data() has returned,
    // so the arguments are captured by value. An empty follow-up is tested first, because calling
    // an empty std::function throws. The message is written before the follow-up takes a
    // permission away.
    const auto ownMessage = [](qint64 ageMillis, const QString& text, const Setup& then = {}) {
        return [=](PermissionFixture& fixture) {
            fixture.addMessage(Member, Hall, text, ageMillis);
            if (then)
                then(fixture);
        };
    };
    const QString authorCannotEdit =
        QStringLiteral("Since there is no permission to update a text message, there is no "
                       "permission to add an attachment to it.");

    // A message without text carries files: both permissions are needed.
    row("text message: empty, without the files permission", post(Hall, QString()), Member, noFiles, no());
    row("text message: with text, without the files permission", post(Hall, QStringLiteral("hi")), Member, noFiles,
        ok());
    // The right to send files is not what refuses here: the relation to the room is missing, and
    // that is the reason expected.
    row("text message: empty, outside the room", post(Hall, QString()), Outsider, none,
        no(relationNotFound(Outsider, Hall)));
    row("text message: an issue in a discussion", post(Hall, QStringLiteral("x"), Hello, TextMessageType::Issue),
        Member, none, no(QStringLiteral("Creating issues in discussion is forbidden")));
    // An update is decided with the type only when it changes.
    row("update: not found", update(NoMessage, TextMessageType::Regular), Admin, none,
        no(QStringLiteral("TextMessage not found by textMessageId=97.")));
    row("update: the message's own type", update(Hello, TextMessageType::Regular), Author, none, ok());
    // The reply is a regular message, so asking for a meeting changes its type and the rule for
    // discussions applies. The row above keeps the type and is granted.
    row("update: a reply to a meeting", update(Reply, TextMessageType::Meeting), Author, none,
        no(QStringLiteral("Creating meetings in discussion is forbidden")));
    // CreateAttachment: -1 is the requester's last message in the room, as the handler finds it.
    row("attachment: -1 without a message of one's own", attach(Lobby, -1), Moderator, none,
        no(QStringLiteral("TextMessage not found by textMessageId=-1.")));
    row("attachment: not found", attach(Hall, NoMessage), Member, none,
        no(QStringLiteral("TextMessage not found by textMessageId=97.")));
    row(
        "attachment: -1, the author's last, an existing message", attach(Hall, -1), Author,
        [](PermissionFixture& fixture) {
            // The author does own the message found by -1, so what refuses is the right to edit
            // that was taken from him, and the reason says so.
            fixture.setPersonalRoomPermissions(Author, Hall, with(RoomPermissions(), 3, PermissionState::Denied));
        },
        no(authorCannotEdit));
    // Only one's own message being written is decided as a new one.
    row("attachment: one's own new message, no files permission", attach(Hall, -1), Member,
        ownMessage(0, QStringLiteral("mine"), noFiles), no());
    row("attachment: one's own new message", attach(Hall, -1), Member, ownMessage(0, QStringLiteral("mine")), ok());
    row("attachment: one's own message without text, old", attach(Hall, -1), Member,
        ownMessage(3600000, QString(), noFiles), no());
    row("attachment: one's own old message, attached as existing", attach(Hall, -1), Member,
        ownMessage(3600000, QStringLiteral("mine"), noFiles), ok());
    row(
        "attachment: the author's own new message", attach(Hall, -1), Author,
        [](PermissionFixture& fixture) {
            fixture.addMessage(Author, Hall, QStringLiteral("new"), 0);
        },
        ok());
    row(
        "attachment: another's message just written", attach(Hall, 300), Member,
        [](PermissionFixture& fixture) {
            // The message gets the id 300 so that the request can name it; -1 would look for the
            // member's own last message. Being new does not help here, as its owner is someone
            // else.
            fixture.addMessage(Author, Hall, QStringLiteral("new"), 0, 0, 300);
        },
        no(QStringLiteral("Requester is not the owner of this text message")));
    // A call rings another member of the room.
    row("call: the callee is a member", call(Hall, Author), Member, none, ok());
    row("call: calling oneself", call(Hall, Member), Member, none, no());
    row("call: the callee is not a member", call(Hall, Outsider), Member, none, no(relationNotFound(Outsider, Hall)));
    row("call: private room", call(PrivateRoom, Peer), Member, none, ok());
    // Session lists: one's own, or an administrator's, whatever the status.
    row("sessions: one's own, suspended", std::make_shared<UserSessionInfosRequest>(1, Suspended), Suspended, none,
        ok());
    row("sessions: another's, by an administrator", std::make_shared<UserSessionInfosRequest>(1, Member), Admin, none,
        ok());
    // Status is not asked for session lists, so a suspended administrator is granted what the one
    // being deleted is refused for an administrators' action below.
    row("sessions: another's, by a suspended administrator", std::make_shared<UserSessionInfosRequest>(1, Member),
        SuspendedAdmin, none, ok());
    row("sessions: another's", std::make_shared<UserSessionInfosRequest>(1, Author), Member, none, no());
    // Not Active: denied what is watched or for administrators, with the watcher's own denial first.
    row("administrator action: active administrator", std::make_shared<ServerHealthRequest>(1), Admin, none, ok());
    row("administrator action: being deleted", std::make_shared<ServerHealthRequest>(1), DeletingAdmin, none,
        no(QStringLiteral("Admin rights required")));
    row("read: a member being deleted", std::make_shared<AttachmentPagesRequest>(1, Hall, 10), Deleting, none,
        no(QStringLiteral("UserStatus must be active.")));
    // With an empty set there is no attachment whose room could refuse, yet the unknown requester
    // is still denied: the user is looked up regardless of the ids.
    row("read: nothing to read, nobody", std::make_shared<AttachmentsRequest>(1, FlatSet<qint64>{}), Nobody, none,
        no(QStringLiteral("User not found by userId=99.")));
    row("always granted: a suspended member", std::make_shared<LogoutRequest>(1), Suspended, none, ok());
    // Being one's own profile is not enough, unlike with session lists: the status still refuses.
    row("profile: a suspended user's own",
        std::make_shared<SetUserProfileFieldsRequest>(1, Suspended, UserProperties()), Suspended, none,
        no(QStringLiteral("UserStatus must be active.")));
    // Personal permissions are set by who moderates the room, whoever they are for.
    row("personal permissions: judged on the room",
        std::make_shared<SetPersonalRoomPermissionsRequest>(1, Outsider, Hall, RoomPermissions()), Moderator, none,
        ok());
    row(
        "typing: in the main thread", std::make_shared<TypingStateBroadcast>(Member, Hall, true, -1), Member,
        [](PermissionFixture& fixture) {
            fixture.setPersonalRoomPermissions(Member, Hall, with(RoomPermissions(), 1, PermissionState::Denied));
        },
        no());
    row("reaction: a message that does not exist",
        std::make_shared<SetTextMessageUserReactionRequest>(1, NoMessage, QStringLiteral("+1")), Member, none,
        no(QStringLiteral("TextMessage not found by textMessageId=97.")));
    row("pages: another room", std::make_shared<TextMessagePagesRequest>(1, PrivateRoom, 10), Author, none,
        no(relationNotFound(Author, PrivateRoom)));
}

void tst_PermissionChecker::rules()
{
    QFETCH(MessagePtr, message);
    QFETCH(qint64, requester);
    QFETCH(Setup, setup);
    QFETCH(bool, granted);
    QFETCH(QString, reason);
    PermissionFixture fixture;
    // The setup comes before the checker is asked, since the verdict depends on the messages and
    // permissions it puts into the fixture.
    setup(fixture);
    QCOMPARE(PermissionChecker(requester, fixture.engine()).checkPermission(*message), Permission(granted, reason));
}

// The include of the moc output must stay below the class: with Q_OBJECT in a .cpp file, the
// class's meta-object code is compiled in through it, and linking fails without it.
KORVEL_TEST_CLASS(tst_PermissionChecker)
#include "tst_permissionchecker.moc"
