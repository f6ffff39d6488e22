// The engine over a real storage cache on a temporary SQLite file: its frame (accessors, relay,
// ownership), one table of operations with the events and log lines each one gives, and the
// behaviours the table cannot show (the message from parts, moves in place, the hourly clean-up).

#include <test_support/TestMain.h>

#include "EngineFixture.h"
#include <test_support/LogCapture.h>

#include <engine/AttachmentDownloadTaskEngine.h>
#include <engine/AttachmentEngine.h>
#include <engine/AttachmentUploadTaskEngine.h>
#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <engine/LocalDataItemEngine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>
#include <engine/UserSessionSnapshotEngine.h>
#include <engine/UserToRoomRelationEngine.h>

#include <storage/AttachmentDao.h>
#include <storage/AttachmentDownloadTaskDao.h>
#include <storage/AttachmentUploadTaskDao.h>
#include <storage/Storage.h>
#include <storage/StorageException.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using engine_test::EngineFixture;
using engine_test::levelled;
using engine_test::quoted;

using Operation = std::function<void(Engine&)>;
// Registers the std::function type with Qt's meta-type system, so that a test data column can hold
// it and QFETCH can take it out again. The macro has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(Operation)

namespace
{
// Where every seeded and created message and attachment is now, and which tasks exist.
QString placeOfEverything(Storage& storage)
{
    // Reads the DAOs directly instead of going through the engine, and probes fixed ids in a fixed
    // order, so that two states can be compared as plain strings. What is not stored is left out:
    // a deletion shortens the text. Ids 300 and 1003 are not seeded; they are probed so that a
    // refused creation which stored something after all would show.
    QStringList parts;
    for (const qint64 id : {100, 101, 102, 200, 300}) {
        const TextMessage message = storage.textMessageDao()->findTextMessageByTextMessageId(id);
        // Borrows the notation of the event descriptions and cuts off the first word, the event's
        // name: "TextMessageDeletedEngineEvent 101@10^100" becomes "101@10^100". The event is only
        // built for its text and is not sent.
        if (!message.isNull())
            parts.append(EngineFixture::describe(TextMessageDeletedEngineEvent(message)).section(QLatin1Char(' '), 1));
    }
    for (const qint64 id : {1000, 1001, 1002, 1003}) {
        const Attachment attachment = storage.attachmentDao()->findAttachmentByAttachmentId(id);
        // The same trick for attachments: "AttachmentCreatedEngineEvent 1003 on 200@11" becomes
        // "1003 on 200@11". Cutting at the first space alone keeps the spaces further on.
        if (!attachment.isNull())
            parts.append(EngineFixture::describe(AttachmentCreatedEngineEvent(attachment)).section(QLatin1Char(' '), 1));
    }
    // Only attachments 1000 and 1001 are probed for tasks, upload before download. A task of
    // attachment 1002 does not appear in the result.
    for (const qint64 id : {1000, 1001}) {
        if (!storage.attachmentUploadTaskDao()->findAttachmentUploadTaskByAttachmentId(id).isNull())
            parts.append(QStringLiteral("upload %1").arg(id));
        if (!storage.attachmentDownloadTaskDao()->findAttachmentDownloadTaskByAttachmentId(id).isNull())
            parts.append(QStringLiteral("download %1").arg(id));
    }
    return parts.join(QStringLiteral(", "));
}

// The state a new fixture starts from, in the order placeOfEverything gives it. "101@10^100" is
// message 101 in room 10, a reply to message 100; "1000 on 100@10" is attachment 1000 of message
// 100 in room 10. A change to the seeded rows or to the probing order has to be repeated here.
const QString Seeded = QStringLiteral(
    "100@10, 101@10^100, 102@10^100, 200@11, 1000 on 100@10, 1001 on 101@10, 1002 on 102@10, upload 1000, download 1000");
}

// Qt Test runs the private slots in the order they are declared. Each test builds an EngineFixture
// of its own, so none depends on what another one wrote, and operations() gets a new one for each
// row.
class tst_Engine : public QObject
{
    Q_OBJECT

private slots:
    void accessorsAndPath();
    void relayReachesListenersInOrderBeforeReturn();
    void destroyingTheEngineDestroysStorageAndSubEngines();
    void storageFailurePassesThroughWithoutEvent();

    // Qt Test finds this by its name, the test's name plus "_data", and calls it once before the
    // rows are run. Renaming one of the two without the other leaves operations() without its
    // table.
    void operations_data();
    void operations();

    void messageFromParts();
    void refusedMessageFromPartsGivesMinusOne();
    void movedMessageTakesItsDiscussionAndAttachments();
    void movedAttachmentKeepsItsRecordAndTasks();
    void attachmentFromFileNameAndSize();
    void staleCompletedDownloadTasksAreRemovedHourly();
};

void tst_Engine::accessorsAndPath()
{
    EngineFixture fixture;
    Engine& engine = fixture.engine();
    // The accessors in the order in which the engine creates its children. Comparing the whole
    // child list proves three things at once: each accessor returns a child of the engine, no two
    // return the same one, and the engine has no other direct children. A new sub-engine, a
    // changed creation order or a helper object parented straight to the engine needs a change
    // here.
    const QList<QObject*> subEngines = {
        engine.userEngine(),           engine.userPictureEngine(),          engine.roomEngine(),
        engine.userToRoomRelationEngine(), engine.textMessageEngine(),      engine.attachmentEngine(),
        engine.attachmentUploadTaskEngine(), engine.attachmentDownloadTaskEngine(), engine.localDataItemEngine(),
        engine.serverPropertyEngine(), engine.userSessionSnapshotEngine()};
    // The storage first, then the sub-engines in creation order.
    QCOMPARE(engine.children(), QList<QObject*>{&fixture.storage()} + subEngines);
    // Two calls have to give the same object: callers may keep the pointer, and a sub-engine made
    // anew on each call would fail here.
    QCOMPARE(engine.textMessageEngine(), engine.textMessageEngine());
    QCOMPARE(engine.attachmentEngine(), engine.attachmentEngine());
    QCOMPARE(engine.databaseFilePathName(), fixture.path());
}

// Nothing here spins an event loop between an operation and its check. The listeners live on the
// engine's thread, so their connections are direct: they run inside the emit, in the order they
// were connected, and have finished when the operation returns.
void tst_Engine::relayReachesListenersInOrderBeforeReturn()
{
    EngineFixture fixture;
    Engine& engine = fixture.engine();
    QStringList heard;
    QObject::connect(&engine, &Engine::engineEvent, &engine, [&](const EngineEvent& event) {
        // By now the change is written: a listener may read it back.
        if (event.type() != EngineEventType::UserToRoomRelationCreatedEngineEvent)
            return;
        // Casting to a reference throws std::bad_cast when the event's type tag and its class
        // disagree, so a mismatch cannot pass as a null pointer.
        const qint64 userId = dynamic_cast<const UserToRoomRelationCreatedEngineEvent&>(event).userId();
        heard.append(QStringLiteral("first %1 ").arg(userId)
                     + (engine.userToRoomRelationEngine()->findUserToRoomRelation(userId, 11).isNull()
                            ? QStringLiteral("absent")
                            : QStringLiteral("stored")));
    });
    // This listener does not filter by type, so a second event from the same operation would add a
    // line to the list and fail the comparison below.
    QObject::connect(&engine, &Engine::engineEvent, &engine,
                     [&](const EngineEvent& event) { heard.append(QStringLiteral("second ") + event.toString()); });
    // User 2 is not in room 11 in the seeded data, so this is a true creation; the "stored" heard
    // by the first listener can only come from this write.
    engine.userToRoomRelationEngine()->createUserToRoomRelation(UserToRoomRelation(2, 11, {}));
    QCOMPARE(heard, QStringList({QStringLiteral("first 2 stored"),
                                 QStringLiteral("second UserToRoomRelationCreatedEngineEvent[m_userId=2, m_roomId=11]")}));
    QCOMPARE(fixture.takeEvents(), QStringList(QStringLiteral("UserToRoomRelationCreatedEngineEvent 2:11")));

    // A listener connected afterwards hears only what comes after it.
    QStringList late;
    // A signal keeps no history: the creation above is not replayed on connecting, which the empty
    // list shows, and the deletion is the first thing heard.
    QObject::connect(&engine, &Engine::engineEvent, &engine,
                     [&](const EngineEvent& event) { late.append(event.type().name()); });
    QCOMPARE(late, QStringList());
    engine.userToRoomRelationEngine()->deleteUserToRoomRelation(2, 11);
    QCOMPARE(late, QStringList(QStringLiteral("UserToRoomRelationDeletedEngineEvent")));
}

void tst_Engine::destroyingTheEngineDestroysStorageAndSubEngines()
{
    EngineFixture fixture;
    // The fixture gives up its engine here, so this test has to delete it.
    Engine* engine = fixture.releaseEngine();
    // A QPointer turns null when its object is destroyed, so the children can be checked after the
    // delete without touching freed memory.
    QList<QPointer<QObject>> children;
    for (QObject* child : engine->children())
        children.append(child);
    // The storage and the eleven sub-engines. Without this count the loop at the end would also
    // pass on an empty list.
    QCOMPARE(children.size(), 12);
    delete engine;
    for (const QPointer<QObject>& child : children)
        QVERIFY(child.isNull());
}

void tst_Engine::storageFailurePassesThroughWithoutEvent()
{
    EngineFixture fixture;
    // Memberships are not checked against users and rooms: the database refuses the missing user.
    QVERIFY_THROWS_EXCEPTION(StorageException,
                             fixture.engine().userToRoomRelationEngine()->createUserToRoomRelation(
                                 UserToRoomRelation(99, 10, {})));
    // The exception left the operation before an event was sent: listeners hear nothing about a
    // membership that the database did not take.
    QCOMPARE(fixture.takeEvents(), QStringList());
}

// Builds the table only; no engine exists yet. A row holds an operation, the events it has to give
// and the log lines it has to write, both complete and in order. Log lines start with their level:
// D for debug, W for warning, C for critical. The operations run later, in operations(), each
// against a newly seeded engine.
void tst_Engine::operations_data()
{
    // The column names and types have to match the QFETCH lines in operations(); a difference
    // shows up only when the test runs, not when it is built.
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("log");

    // A row without a log list does not skip the check: it demands that the operation logs nothing
    // at all, not even a debug line.
    const auto row = [](const char* name, Operation operation, const QStringList& events,
                        const QStringList& log = QStringList()) { QTest::newRow(name) << operation << events << log; };
    // These helpers are captured by value in the rows below, and have to be: the operations run
    // after this function has returned, when references to its locals would dangle.
    const auto messages = [](Engine& engine) { return engine.textMessageEngine(); };
    const auto attachments = [](Engine& engine) { return engine.attachmentEngine(); };
    const auto memberships = [](Engine& engine) { return engine.userToRoomRelationEngine(); };
    const auto uploads = [](Engine& engine) { return engine.attachmentUploadTaskEngine(); };
    const auto downloads = [](Engine& engine) { return engine.attachmentDownloadTaskEngine(); };
    // The single creation writes this debug line after the critical one that gives the reason.
    // Refused updates and refused entries of createOrUpdateTextMessages write the critical line
    // alone, so their rows leave it out.
    const QString doCreateFailed = QStringLiteral("D: doCreateTextMessage failed");
    const QString keysChanged = QStringLiteral("W: TextMessage database keys or parent changed");

    // Text messages
    row("create message", [=](Engine& e) { messages(e)->createTextMessage(EngineFixture::message(300, 2, 10)); },
        {"TextMessagesCreatedEngineEvent [300@10] new"});
    // The arguments of message() are id, author, room, parent and text, where parent 0 means
    // top-level. Here 300 is written by user 3 in room 11 as a reply to 100, which lies in room
    // 10: creation accepts a parent from another room.
    row("create reply whose parent lies elsewhere",
        [=](Engine& e) { messages(e)->createTextMessage(EngineFixture::message(300, 3, 11, 100)); },
        {"TextMessagesCreatedEngineEvent [300@11^100] new"});
    row("create message: id taken", [=](Engine& e) { messages(e)->createTextMessage(EngineFixture::message(100, 2, 10)); },
        {}, {"C: " + quoted("TextMessage already exists with textMessageId=100."), doCreateFailed});
    row("create message: author missing",
        [=](Engine& e) { messages(e)->createTextMessage(EngineFixture::message(300, 9, 10)); }, {},
        {"C: " + quoted("User not found by userId=9."), doCreateFailed});
    row("create message: room missing",
        [=](Engine& e) { messages(e)->createTextMessage(EngineFixture::message(300, 2, 99)); }, {},
        {"C: " + quoted("Room not found by roomId=99."), doCreateFailed});
    // Only the text differs, so there is no warning. Event descriptions carry places, not texts,
    // which is why the old and the new side look the same.
    row("update message", [=](Engine& e) { messages(e)->updateTextMessage(EngineFixture::message(100, 1, 10, 0, "new")); },
        {"TextMessagesUpdatedEngineEvent [100@10] old [100@10]"});
    // A change of author counts as a change of keys and gives the warning, although neither side
    // of the event shows it: author and text are not part of the description.
    row("update message: new author", [=](Engine& e) { messages(e)->updateTextMessage(EngineFixture::message(101, 3, 10, 100)); },
        {"TextMessagesUpdatedEngineEvent [101@10^100] old [101@10^100]"}, {keysChanged});
    row("update message: reply becomes top-level",
        [=](Engine& e) { messages(e)->updateTextMessage(EngineFixture::message(102, 1, 10)); },
        {"TextMessagesUpdatedEngineEvent [102@10] old [102@10^100]"}, {keysChanged});
    // Replies go before the message they answer, and each message's attachments before the
    // message: 1001, 101, 1002, 102, then 1000 and 100. The replies keep their parent (^100) and
    // change only the room. The warning comes once for the whole move, not once for each reply.
    row("update message: to another room, discussion and attachments along",
        [=](Engine& e) { messages(e)->updateTextMessage(EngineFixture::message(100, 1, 11)); },
        {"AttachmentUpdatedEngineEvent 1001 on 101@11 from 101@10",
         "TextMessagesUpdatedEngineEvent [101@11^100] old [101@10^100]",
         "AttachmentUpdatedEngineEvent 1002 on 102@11 from 102@10",
         "TextMessagesUpdatedEngineEvent [102@11^100] old [102@10^100]",
         "AttachmentUpdatedEngineEvent 1000 on 100@11 from 100@10",
         "TextMessagesUpdatedEngineEvent [100@11] old [100@10]"},
        {keysChanged});
    row("update message: not stored", [=](Engine& e) { messages(e)->updateTextMessage(EngineFixture::message(999, 1, 10)); },
        {}, {"C: " + quoted("TextMessage not found by textMessageId=999.")});
    // The new room is checked before anything is moved. The replies and attachments of 100 have to
    // be in room 10 still, which operations() checks because the row has a log line but no events.
    row("update message: to a missing room", [=](Engine& e) { messages(e)->updateTextMessage(EngineFixture::message(100, 1, 99)); },
        {}, {"C: " + quoted("Room not found by roomId=99.")});
    row("update message: to a missing author",
        [=](Engine& e) { messages(e)->updateTextMessage(EngineFixture::message(100, 9, 10)); }, {},
        {"C: " + quoted("User not found by userId=9.")});
    row("create or update: nothing", [=](Engine& e) { messages(e)->createOrUpdateTextMessages({}); }, {});
    // The three entries take three paths. 100 keeps its keys and is updated. 300 is new. 101
    // changes room, so unlike in updateTextMessage it is deleted and created again, which costs it
    // attachment 1001 and gives no warning. The events come by kind, not by entry: deletions, one
    // bulk creation, one update. The bulk creation lists 101 before 300, though the argument has
    // them the other way round.
    row("create or update: updated, created and re-created",
        [=](Engine& e) {
            messages(e)->createOrUpdateTextMessages({EngineFixture::message(100, 1, 10, 0, "new"),
                                                     EngineFixture::message(300, 2, 10),
                                                     EngineFixture::message(101, 3, 11, 100)});
        },
        {"AttachmentDeletedEngineEvent 1001 of 101", "TextMessageDeletedEngineEvent 101@10^100",
         "TextMessagesCreatedEngineEvent [101@11^100, 300@10] bulk",
         "TextMessagesUpdatedEngineEvent [100@10] old [100@10]"});
    // The first entry creates 300, and the second finds it and becomes an update whose old side is
    // the first entry. An id repeated in one call is therefore neither refused nor created twice;
    // the later entry wins.
    row("create or update: one new id twice",
        [=](Engine& e) {
            messages(e)->createOrUpdateTextMessages({EngineFixture::message(300, 2, 10, 0, "first"),
                                                     EngineFixture::message(300, 2, 10, 0, "second")});
        },
        {"TextMessagesCreatedEngineEvent [300@10] bulk", "TextMessagesUpdatedEngineEvent [300@10] old [300@10]"});
    // One bad entry does not stop the rest: 300 names the missing user 9 and is logged and left
    // out, 301 is still created. The call does not report the refusal in any other way than by
    // this log line.
    row("create or update: refused entry skipped",
        [=](Engine& e) {
            messages(e)->createOrUpdateTextMessages({EngineFixture::message(300, 9, 10), EngineFixture::message(301, 2, 10)});
        },
        {"TextMessagesCreatedEngineEvent [301@10] bulk"}, {"C: " + quoted("User not found by userId=9.")});
    // Deletion runs from the leaves up: each reply after its attachment, then the message's own
    // attachment, and the message last. A listener that follows the events never has a child left
    // whose parent is already gone.
    row("delete top-level message with its discussion", [=](Engine& e) { messages(e)->deleteTextMessage(100); },
        {"AttachmentDeletedEngineEvent 1001 of 101", "TextMessageDeletedEngineEvent 101@10^100",
         "AttachmentDeletedEngineEvent 1002 of 102", "TextMessageDeletedEngineEvent 102@10^100",
         "AttachmentDeletedEngineEvent 1000 of 100", "TextMessageDeletedEngineEvent 100@10"});
    // Deleting a reply touches only the reply and its attachment; parent 100 and the other reply
    // 102 give no events.
    row("delete reply", [=](Engine& e) { messages(e)->deleteTextMessage(101); },
        {"AttachmentDeletedEngineEvent 1001 of 101", "TextMessageDeletedEngineEvent 101@10^100"});
    row("delete message: not stored", [=](Engine& e) { messages(e)->deleteTextMessage(999); }, {},
        {"C: " + quoted("TextMessage not found by textMessageId=999.")});

    // Attachments
    row("create attachment", [=](Engine& e) { attachments(e)->createAttachment(EngineFixture::attachment(1003, 200, 11)); },
        {"AttachmentCreatedEngineEvent 1003 on 200@11"});
    // The arguments of attachment() are id, message, room and file name. The expected log texts
    // come in two spellings, a quoted text and a plain one with a space before the number
    // ("attachmentId= 1000"); a row has to use the one its operation writes, since lines are
    // compared exactly.
    row("create attachment: id taken",
        [=](Engine& e) { attachments(e)->createAttachment(EngineFixture::attachment(1000, 200, 11)); }, {},
        {"C: Attachment already exists with attachmentId= 1000"});
    row("create attachment: message missing",
        [=](Engine& e) { attachments(e)->createAttachment(EngineFixture::attachment(1003, 999, 11)); }, {},
        {"C: " + quoted("TextMessage not found by textMessageId=999.")});
    // An attachment carries a room id of its own, which has to agree with its message's. Message
    // 200 lies in room 11, so an attachment on it that names room 10 is refused.
    row("create attachment: not the message's room",
        [=](Engine& e) { attachments(e)->createAttachment(EngineFixture::attachment(1003, 200, 10)); }, {},
        {"C: attachment.roomId() != textMessage.roomId()"});
    // A failing QVERIFY leaves only the lambda, not operations(), but the row is marked as failed
    // all the same.
    row("create attachment from name and size: message missing",
        [=](Engine& e) { QVERIFY(attachments(e)->createAttachment(999, "a.txt", 3).isNull()); }, {},
        {"C: TextMessage not found by textMessageId= 999"});
    row("update attachment", [=](Engine& e) { attachments(e)->updateAttachment(EngineFixture::attachment(1000, 100, 10, "b.bin")); },
        {"AttachmentUpdatedEngineEvent 1000 on 100@10 from 100@10"});
    // An update may change message and room together as long as the two agree. It gives one update
    // event, not a deletion and a creation, so listeners can keep what they hold under the
    // attachment's id.
    row("update attachment: to another message and room, in place",
        [=](Engine& e) { attachments(e)->updateAttachment(EngineFixture::attachment(1001, 200, 11)); },
        {"AttachmentUpdatedEngineEvent 1001 on 200@11 from 101@10"});
    row("update attachment: not stored",
        [=](Engine& e) { attachments(e)->updateAttachment(EngineFixture::attachment(999, 100, 10)); }, {},
        {"C: Attachment not found by attachmentId= 999"});
    row("update attachment: to a missing message",
        [=](Engine& e) { attachments(e)->updateAttachment(EngineFixture::attachment(1001, 999, 10)); }, {},
        {"C: " + quoted("TextMessage not found by textMessageId=999.")});
    row("update attachment: to a message of another room",
        [=](Engine& e) { attachments(e)->updateAttachment(EngineFixture::attachment(1001, 200, 10)); }, {},
        {"C: attachment.roomId() != textMessage.roomId()"});
    row("update attachment state",
        [=](Engine& e) { attachments(e)->updateAttachmentState(1000, AttachmentState::ReadyForDownloadFromServerToClient); },
        {"AttachmentUpdatedEngineEvent 1000 on 100@10 from 100@10"});
    // The seeded state is Initial already. Setting it again is no error: it writes a debug line
    // and sends no event, so listeners are not woken for nothing.
    row("update attachment state: the same", [=](Engine& e) { attachments(e)->updateAttachmentState(1000, AttachmentState::Initial); },
        {}, {"D: Nothing to do"});
    row("update attachment state: not stored",
        [=](Engine& e) { attachments(e)->updateAttachmentState(999, AttachmentState::Initial); }, {},
        {"C: Attachment not found by attachmentId= 999"});
    // Unlike messages, attachments get no bulk event: each entry gives its own update or creation.
    row("create or update attachments",
        [=](Engine& e) {
            attachments(e)->createOrUpdateAttachments(
                {EngineFixture::attachment(1000, 100, 10, "b.bin"), EngineFixture::attachment(1003, 200, 11)});
        },
        {"AttachmentUpdatedEngineEvent 1000 on 100@10 from 100@10", "AttachmentCreatedEngineEvent 1003 on 200@11"});
    // Attachment 1000 has both an upload and a download task, and both go with it. Only the
    // attachment's event is sent, so a listener that tracks tasks has to drop them on hearing it.
    row("delete attachment with its tasks, no task events", [=](Engine& e) { attachments(e)->deleteAttachment(1000); },
        {"AttachmentDeletedEngineEvent 1000 of 100"});
    row("delete attachment: not stored", [=](Engine& e) { attachments(e)->deleteAttachment(999); }, {},
        {"C: Attachment not found by attachmentId= 999"});
    // Both ends of the range belong to it: 1001 and 1002 go. Attachment 1000 is in the same room
    // but below the range, and stays.
    row("delete attachments in an id range",
        [=](Engine& e) { attachments(e)->deleteAttachmentsByRoomIdAndAttachmentIdRange(10, EntityIdRange(1001, 1002)); },
        {"AttachmentDeletedEngineEvent 1001 of 101", "AttachmentDeletedEngineEvent 1002 of 102"});
    // Takes only the two ids: the new room, 11, comes from message 200. With updateAttachment the
    // caller has to supply the matching room.
    row("move attachment to a message of another room",
        [=](Engine& e) { attachments(e)->moveAttachmentToAnotherTextMessage(1000, 200); },
        {"AttachmentUpdatedEngineEvent 1000 on 200@11 from 100@10"});
    row("move attachment: not stored", [=](Engine& e) { attachments(e)->moveAttachmentToAnotherTextMessage(999, 200); },
        {}, {"C: " + quoted("Attachment not found by attachmentId=999.")});
    row("move attachment: message missing", [=](Engine& e) { attachments(e)->moveAttachmentToAnotherTextMessage(1000, 999); },
        {}, {"C: " + quoted("TextMessage not found by textMessageId=999.")});

    // Memberships
    row("create membership", [=](Engine& e) { memberships(e)->createUserToRoomRelation(UserToRoomRelation(2, 11, {})); },
        {"UserToRoomRelationCreatedEngineEvent 2:11"});
    row("create membership: exists", [=](Engine& e) { memberships(e)->createUserToRoomRelation(UserToRoomRelation(1, 10, {})); },
        {}, {"C: UserToRoomRelation already exists"});
    row("update membership", [=](Engine& e) { memberships(e)->updateUserToRoomRelation(UserToRoomRelation(1, 10, {})); },
        {"UserToRoomRelationUpdatedEngineEvent 1:10"});
    row("update membership: missing", [=](Engine& e) { memberships(e)->updateUserToRoomRelation(UserToRoomRelation(2, 11, {})); },
        {}, {"C: " + quoted("UserToRoomRelation not found by userId=2 and roomId=11.")});
    // The set covers all rooms of the user, not just the one being left, and includes the user.
    // Room 11 holds users 1 and 3; user 2 is in the set because of room 10.
    row("delete membership: notify everyone the user shares a room with",
        [=](Engine& e) { memberships(e)->deleteUserToRoomRelation(1, 11); },
        {"UserToRoomRelationDeletedEngineEvent 1:11 notify {1,2,3}"});
    row("delete membership: missing", [=](Engine& e) { memberships(e)->deleteUserToRoomRelation(2, 11); }, {},
        {"C: " + quoted("UserToRoomRelation not found by userId=2 and roomId=11.")});
    // Both events carry the same set, so it has to be worked out before the first deletion.
    // Computed afresh after user 1 has left room 10, the second would be {1,3}, since user 2
    // shares only that room.
    row("delete memberships of a user", [=](Engine& e) { memberships(e)->deleteUserToRoomRelationsByUserId(1); },
        {"UserToRoomRelationDeletedEngineEvent 1:10 notify {1,2,3}",
         "UserToRoomRelationDeletedEngineEvent 1:11 notify {1,2,3}"});
    // Having nothing to delete is fine for the calls that clear a whole user: no event and no log,
    // even for user 9, who does not exist. Deleting one named membership that is missing is an
    // error, as the row for 2:11 shows.
    row("delete memberships of a user in no room", [=](Engine& e) { memberships(e)->deleteUserToRoomRelationsByUserId(9); }, {});
    // Here the set is the members of the room, {1,3}, without user 2, whom user 1 knows from room
    // 10. Both events carry it in full, although user 1 is already out when the second is sent.
    row("delete memberships of a room", [=](Engine& e) { memberships(e)->deleteUserToRoomRelationsByRoomId(11); },
        {"UserToRoomRelationDeletedEngineEvent 1:11 notify {1,3}",
         "UserToRoomRelationDeletedEngineEvent 3:11 notify {1,3}"});

    // Transfer tasks
    const QString attachment1000 = quoted(EngineFixture::attachment(1000, 100, 10).toString());
    row("create upload task",
        [=](Engine& e) { uploads(e)->createAttachmentUploadTask(AttachmentUploadTask(1001, "/u", AttachmentUploadTaskState::Active)); },
        {"AttachmentUploadTaskCreatedEngineEvent 1001 Active for 1001 on 101@10"});
    row("create upload task: attachment missing",
        [=](Engine& e) { uploads(e)->createAttachmentUploadTask(AttachmentUploadTask(999, "/u", AttachmentUploadTaskState::Active)); },
        {}, {"C: Attachment not found by attachmentId= 999"});
    // The log line ends with the text of the stored attachment, so this row also relies on
    // attachment 1000 being seeded with the default values of EngineFixture::attachment().
    row("create upload task: already created",
        [=](Engine& e) { uploads(e)->createAttachmentUploadTask(AttachmentUploadTask(1000, "/u", AttachmentUploadTaskState::Active)); },
        {}, {"C: AttachmentUploadTask is already created for this attachment: " + attachment1000});
    row("update upload task",
        [=](Engine& e) { uploads(e)->updateAttachmentUploadTask(AttachmentUploadTask(1000, "/u", AttachmentUploadTaskState::Paused)); },
        {"AttachmentUploadTaskUpdatedEngineEvent 1000 Paused from Active"});
    // An update does not fall back to creating: attachment 1001 exists but has no upload task, and
    // still has none afterwards.
    row("update upload task: missing, not created",
        [=](Engine& e) { uploads(e)->updateAttachmentUploadTask(AttachmentUploadTask(1001, "/u", AttachmentUploadTaskState::Paused)); },
        {}, {"C: AttachmentUploadTask not found by attachmentId= 1001"});
    row("delete upload task", [=](Engine& e) { uploads(e)->deleteAttachmentUploadTask(1000); },
        {"AttachmentUploadTaskDeletedEngineEvent 1000"});
    row("delete upload task: missing", [=](Engine& e) { uploads(e)->deleteAttachmentUploadTask(1001); }, {},
        {"C: AttachmentUploadTask not found by attachmentId= 1001"});
    // Of the three ids only 1000 has an upload task. The others, attachment 1001 without a task
    // and 5 without even an attachment, are passed over silently, where the single deletion would
    // log an error.
    row("delete upload tasks of some attachments",
        [=](Engine& e) { uploads(e)->deleteAttachmentUploadTasksByAttachmentIds({5, 1000, 1001}); },
        {"AttachmentUploadTaskDeletedEngineEvent 1000"});
    row("delete upload tasks of no attachment", [=](Engine& e) { uploads(e)->deleteAttachmentUploadTasksByAttachmentIds({}); }, {});
    // The limit of one task for an attachment holds for each direction by itself: 1001 gets a
    // download task and an upload task, and neither stands in the way of the other.
    row("create download task beside the upload task",
        [=](Engine& e) {
            downloads(e)->createAttachmentDownloadTask(AttachmentDownloadTask(1001, "/d", AttachmentDownloadTaskState::Active));
            uploads(e)->createAttachmentUploadTask(AttachmentUploadTask(1001, "/u", AttachmentUploadTaskState::Active));
        },
        {"AttachmentDownloadTaskCreatedEngineEvent 1001 Active for 1001 on 101@10",
         "AttachmentUploadTaskCreatedEngineEvent 1001 Active for 1001 on 101@10"});
    row("create download task: already created",
        [=](Engine& e) {
            downloads(e)->createAttachmentDownloadTask(AttachmentDownloadTask(1000, "/d", AttachmentDownloadTaskState::Active));
        },
        {}, {"C: AttachmentDownloadTask is already created for this attachment: " + attachment1000});
    row("update download task",
        [=](Engine& e) {
            downloads(e)->updateAttachmentDownloadTask(AttachmentDownloadTask(1000, "/d", AttachmentDownloadTaskState::Completed));
        },
        {"AttachmentDownloadTaskUpdatedEngineEvent 1000 Completed from Active"});
    row("update download task: missing",
        [=](Engine& e) {
            downloads(e)->updateAttachmentDownloadTask(AttachmentDownloadTask(1001, "/d", AttachmentDownloadTaskState::Completed));
        },
        {}, {"C: AttachmentDownloadTask not found by attachmentId= 1001"});
    row("delete download tasks of some attachments",
        [=](Engine& e) { downloads(e)->deleteAttachmentDownloadTasksByAttachmentIds({1000, 1001}); },
        {"AttachmentDownloadTaskDeletedEngineEvent 1000"});
    row("delete download task: missing", [=](Engine& e) { downloads(e)->deleteAttachmentDownloadTask(1001); }, {},
        {"C: AttachmentDownloadTask not found by attachmentId= 1001"});
}

// Runs once for each row. Events and log are compared as whole lists, so an extra entry or a
// changed order fails just like a missing one.
void tst_Engine::operations()
{
    QFETCH(Operation, operation);
    QFETCH(QStringList, events);
    QFETCH(QStringList, log);

    EngineFixture fixture;
    {
        // The capture starts after the fixture is built and ends before the state is read back, so
        // only lines logged by the operation are compared. The inner block is what ends it: its
        // destructor restores the previous handler, also when the comparison fails and returns
        // early.
        LogCapture capture;
        operation(fixture.engine());
        QCOMPARE(levelled(capture), log);
    }
    QCOMPARE(fixture.takeEvents(), events);
    // A log line without events means that the operation refused or had nothing to do, so the
    // stored rows have to be where they were. This catches a write that happened before a refusal
    // and was not announced. It covers places and tasks, not texts or authors.
    if (events.isEmpty() && !log.isEmpty())
        QCOMPARE(placeOfEverything(fixture.storage()), Seeded);
}

void tst_Engine::messageFromParts()
{
    EngineFixture fixture;
    TextMessageEngine* messages = fixture.engine().textMessageEngine();
    TextMessageProperties properties;
    // User 3's read mark at time 5 is there to be thrown away; the check of the stored read marks
    // below would find it if it were kept.
    properties.textMessageReadTimestamps().insert(3, 5);
    // Not the same as the parent: the message belongs to the discussion of 100, given as an
    // argument below, and answers 101 inside it. This property has to survive while the read marks
    // do not.
    properties.setRepliedToTextMessageId(101);
    // The clock is read on both sides of the call, so the creation time can be checked against a
    // window without knowing it exactly.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 id = messages->createTextMessage(2, 10, 100, TextMessageType::Issue, TextMarkupType::TextHtml,
                                                  QStringLiteral("<b>hi</b>"), properties);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(id > 0);
    const TextMessage stored = messages->findTextMessageByTextMessageId(id);
    QCOMPARE(fixture.takeEvents(), QStringList(QStringLiteral("TextMessagesCreatedEngineEvent [%1@10^100] new").arg(id)));
    QCOMPARE(stored.userId(), 2);
    QCOMPARE(stored.textMessageType(), TextMessageType::Issue);
    QCOMPARE(stored.textMarkupType(), TextMarkupType::TextHtml);
    QCOMPARE(stored.text(), QStringLiteral("<b>hi</b>"));
    // The four times have to be equal, not merely close: creation, last change, last edit and the
    // author's read mark all come from one reading of the clock.
    const qint64 now = stored.createdUtcMillis();
    QVERIFY(now >= before && now <= after);
    QCOMPARE(stored.lastModifiedUtcMillis(), now);
    QCOMPARE(stored.properties().lastEditedUtcMillis(), now);
    // The caller's read marks are dropped: the author alone has read it, at its creation.
    QCOMPARE(stored.properties().textMessageReadTimestamps().userIdToReadUtcMillis(), (QMap<qint64, qint64>{{2, now}}));
    QCOMPARE(stored.properties().repliedToTextMessageId(), 101);
}

void tst_Engine::refusedMessageFromPartsGivesMinusOne()
{
    EngineFixture fixture;
    TextMessageEngine* messages = fixture.engine().textMessageEngine();
    // Not only silences the lines: Qt Test fails the test if an expected message does not arrive,
    // so these two also prove that the reason is logged. The texts have to match in full.
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(quoted(QStringLiteral("Room not found by roomId=99."))));
    QTest::ignoreMessage(QtDebugMsg, "doCreateTextMessage failed");
    // This overload returns the new id, so a refusal has to be told by a value that cannot be one.
    // No exception is thrown and no event is sent.
    QCOMPARE(messages->createTextMessage(1, 99, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                         QStringLiteral("lost"), TextMessageProperties()),
             -1);
    QCOMPARE(fixture.takeEvents(), QStringList());
    // Counted after the refusal, so the growth by one at the end stands for the kept message
    // alone.
    const qint64 countBefore = messages->textMessageCount();
    // The refused message consumed its id: the next one is higher and names a stored message.
    const qint64 taken = messages->nextTextMessageId();
    const qint64 next = messages->createTextMessage(1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                    QStringLiteral("kept"), TextMessageProperties());
    // Strictly greater: an equal id would mean that the one nextTextMessageId just handed out
    // could go to a second message as well.
    QVERIFY(next > taken);
    QCOMPARE(messages->textMessageCount(), countBefore + 1);
}

void tst_Engine::movedMessageTakesItsDiscussionAndAttachments()
{
    EngineFixture fixture;
    TextMessageEngine* messages = fixture.engine().textMessageEngine();
    // Expected once, although three messages change room.
    QTest::ignoreMessage(QtWarningMsg, "TextMessage database keys or parent changed");
    messages->updateTextMessage(EngineFixture::message(100, 1, 11, 0, QStringLiteral("moved")));
    // Compared with Seeded, only the rooms of 100 to 102 and of their attachments change, from 10
    // to 11. The parents stay, and so do both tasks of attachment 1000, which a move by deleting
    // and creating again would have lost.
    QCOMPARE(placeOfEverything(fixture.storage()),
             QStringLiteral("100@11, 101@11^100, 102@11^100, 200@11, 1000 on 100@11, 1001 on 101@11, 1002 on 102@11, "
                            "upload 1000, download 1000"));
    // The chart of a room gives the replies to a top-level message. It has to follow the move on
    // both sides: room 11 now lists 101 and 102 under 100, and room 10 gives an empty set for it.
    QCOMPARE(messages->discussionChartByRoomId(11).discussionTextMessageIds(100), FlatSet<qint64>({101, 102}));
    QCOMPARE(messages->discussionChartByRoomId(10).discussionTextMessageIds(100), FlatSet<qint64>());
    QCOMPARE(messages->findTextMessageByTextMessageId(100).text(), QStringLiteral("moved"));
    // Deleting the moved message now finds its discussion in its new room.
    fixture.takeEvents();
    messages->deleteTextMessage(100);
    // Three attachments and three messages. Had the replies stayed behind in room 10's chart, the
    // deletion would have missed them and given only two events.
    QCOMPARE(fixture.takeEvents().size(), 6);
    // Only message 200 is left: the tasks of attachment 1000 went with it, though no event told of
    // them.
    QCOMPARE(placeOfEverything(fixture.storage()), QStringLiteral("200@11"));
}

void tst_Engine::movedAttachmentKeepsItsRecordAndTasks()
{
    EngineFixture fixture;
    Attachment moved = EngineFixture::attachment(1000, 200, 11);
    fixture.engine().attachmentEngine()->updateAttachment(moved);
    QCOMPARE(fixture.takeEvents(), QStringList(QStringLiteral("AttachmentUpdatedEngineEvent 1000 on 200@11 from 100@10")));
    // Compares the whole record, not just its place, so that nothing is lost or altered on the way
    // to message 200.
    QCOMPARE(fixture.engine().attachmentEngine()->findAttachmentByAttachmentId(1000), moved);
    QVERIFY(!fixture.engine().attachmentUploadTaskEngine()->findAttachmentUploadTaskByAttachmentId(1000).isNull());
    QVERIFY(!fixture.engine().attachmentDownloadTaskEngine()->findAttachmentDownloadTaskByAttachmentId(1000).isNull());
    // Looking up by message has to find the attachment under its new owner too, not only by its
    // id.
    QCOMPARE(fixture.engine().attachmentEngine()->selectAttachmentsByTextMessageId(200).attachmentIds(),
             FlatSet<qint64>({1000}));
}

void tst_Engine::attachmentFromFileNameAndSize()
{
    EngineFixture fixture;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // The caller gives no id and no room: the engine picks the id, and the room has to come from
    // message 200, which lies in room 11.
    const Attachment created = fixture.engine().attachmentEngine()->createAttachment(200, QStringLiteral("a.txt"), 42);
    QVERIFY(!created.isNull());
    QCOMPARE(fixture.takeEvents(),
             QStringList(QStringLiteral("AttachmentCreatedEngineEvent %1 on 200@11").arg(created.attachmentId())));
    // The returned object has to equal the stored one, so callers can go on with it without
    // reading it back.
    QCOMPARE(fixture.engine().attachmentEngine()->findAttachmentByAttachmentId(created.attachmentId()), created);
    QCOMPARE(created.roomId(), 11);
    QCOMPARE(created.attachmentState(), AttachmentState::Initial);
    QCOMPARE(created.fileName(), QStringLiteral("a.txt"));
    QCOMPARE(created.fileSize(), 42);
    QCOMPARE(created.fileChecksum(), QByteArray());
    QVERIFY(!created.properties().hasThumbnail());
    // Only the time of the last change is set at this point; the creation time stays 0.
    QCOMPARE(created.createdUtcMillis(), 0);
    QVERIFY(created.lastModifiedUtcMillis() >= before);
}

// Covers the three fates of a completed download: file of the right size, of a wrong size, and
// missing. Only the first may keep its task.
void tst_Engine::staleCompletedDownloadTasksAreRemovedHourly()
{
    EngineFixture fixture;
    Engine& engine = fixture.engine();
    AttachmentDownloadTaskEngine* downloads = engine.attachmentDownloadTaskEngine();
    QTemporaryDir files;
    // The file is flushed and closed when the QFile goes out of scope at the end of the lambda, so
    // its full size is on disk before the clean-up looks at it.
    const auto file = [&](const QString& name, int size) {
        QFile out(files.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(size, 'x'));
    };
    // Attachments 1000 to 1002 are 5 bytes long.
    file(QStringLiteral("right"), 5);
    file(QStringLiteral("wrong"), 6);
    // Attachment 1000 is seeded with a download task, and a second one would be refused, so this
    // one is updated. The other two have none yet and get theirs by creation.
    downloads->updateAttachmentDownloadTask(
        AttachmentDownloadTask(1000, files.filePath(QStringLiteral("right")), AttachmentDownloadTaskState::Completed));
    downloads->createAttachmentDownloadTask(
        AttachmentDownloadTask(1001, files.filePath(QStringLiteral("wrong")), AttachmentDownloadTaskState::Completed));
    downloads->createAttachmentDownloadTask(
        AttachmentDownloadTask(1002, files.filePath(QStringLiteral("gone")), AttachmentDownloadTaskState::Completed));
    // An upload task whose file is missing too. The clean-up must leave it alone; a deletion would
    // show as an extra event below.
    engine.attachmentUploadTaskEngine()->createAttachmentUploadTask(
        AttachmentUploadTask(1002, files.filePath(QStringLiteral("gone")), AttachmentUploadTaskState::Active));
    // Throws away the events of the preparation, so that the next call gives those of the clean-up
    // only.
    fixture.takeEvents();

    // The timer is reached as a child object of the sub-engine. The checks on it matter as much as
    // the clean-up: it has to be running already, to repeat, and to fire every 3600000 ms, that is
    // 60 * 60 * 1000.
    const QList<QTimer*> timers = static_cast<QObject*>(downloads)->findChildren<QTimer*>();
    QCOMPARE(timers.size(), 1);
    QVERIFY(timers.constFirst()->isActive());
    QVERIFY(!timers.constFirst()->isSingleShot());
    QCOMPARE(timers.constFirst()->interval(), 3600000);

    // The hour passing: what the timer runs.
    QVERIFY(QMetaObject::invokeMethod(timers.constFirst(), "timeout"));
    // Task 1001 goes because its file has 6 bytes instead of 5, task 1002 because its file does
    // not exist. Task 1000 has exactly 5 bytes and stays.
    QCOMPARE(fixture.takeEvents(), QStringList({QStringLiteral("AttachmentDownloadTaskDeletedEngineEvent 1001"),
                                                QStringLiteral("AttachmentDownloadTaskDeletedEngineEvent 1002")}));
    QVERIFY(!downloads->findAttachmentDownloadTaskByAttachmentId(1000).isNull());

    // Tasks not completed stay whatever their file.
    downloads->createAttachmentDownloadTask(
        AttachmentDownloadTask(1002, files.filePath(QStringLiteral("gone")), AttachmentDownloadTaskState::Paused));
    fixture.takeEvents();
    // Called directly this time, since the timer's connection has been shown above.
    downloads->deleteStaleCompletedAttachmentDownloadTasks();
    QCOMPARE(fixture.takeEvents(), QStringList());
    // The completed task of 1000 and the paused one of 1002, whose missing file does not count
    // against it.
    QCOMPARE(downloads->selectAllAttachmentDownloadTasks().size(), 2);
}

// The include after this line is needed because the Q_OBJECT class is declared in a source file:
// without the generated code the test would not link.
KORVEL_TEST_CLASS(tst_Engine)
#include "tst_engine.moc"
