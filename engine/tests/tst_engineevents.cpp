// The engine events as listeners see them: each class's type and name, its debug text, the names
// of the two types without a class and of a number outside the table, and the error texts.

#include <test_support/TestMain.h>

#include <engine/EngineErrorText.h>
#include <engine/EngineEvents.h>

#include <persistent_data_entities/UserProperties.h>

#include <QTest>

#include <memory>

using EventPointer = std::shared_ptr<const EngineEvent>;
// QTest keeps table cells as QVariant values, so the pointer type is made known to the meta-type
// system before it is used as a column type.
Q_DECLARE_METATYPE(EventPointer)

class tst_EngineEvents : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs a slot with its table by name: the slot ending in _data fills the rows, then the
    // slot without the suffix runs once per row.
    void typeAndDebugText_data();
    void typeAndDebugText();
    void typeNames();
    void errorTexts_data();
    void errorTexts();
};

// Builds one row for each event class. The numbers run from 0 to 29 with gaps at 3 and 26, which
// have a name but no class and are checked in typeNames() instead.
void tst_EngineEvents::typeAndDebugText_data()
{
    // The columns have to be declared in the order in which row streams its cells: event, number,
    // text.
    QTest::addColumn<EventPointer>("event");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");

    // The entities below are shared by several rows. Their ids differ by kind (user 4, message 7,
    // room 9, attachment 5), so an event that printed the wrong id would show it in its text.
    const User user(4, QStringLiteral("bob"), QStringLiteral("hash"), UserStatus::Active, false, UserProperties(), 1, 2);
    const TextMessage message(7, 4, 9, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("hi"),
                              TextMessageProperties(), 1, 2);
    const TextMessageSet messages({message});
    const Attachment attachment(5, 7, 9, AttachmentState::Initial, QStringLiteral("a.txt"), 3, QByteArray(),
                                AttachmentProperties(), 0, 2);
    // Upload and download tasks come in pairs with the same attachment id and path but another
    // state, to serve as the old and new side of the update events.
    const AttachmentUploadTask upload(5, QStringLiteral("/u"), AttachmentUploadTaskState::Active);
    const AttachmentUploadTask paused(5, QStringLiteral("/u"), AttachmentUploadTaskState::Paused);
    const AttachmentDownloadTask download(5, QStringLiteral("/d"), AttachmentDownloadTaskState::Active);
    const AttachmentDownloadTask completed(5, QStringLiteral("/d"), AttachmentDownloadTaskState::Completed);
    // Not const, because its content is set after construction: message 7 read at time 100.
    LocalDataItem item(3, LocalDataItemDataType::Undefined, QByteArray());
    item.setDataAsTextMessagesReadTimestamps({{7, 100}});
    const ServerProperty property = ServerProperty::fromUserSelfRegistrationOptions(UserSelfRegistrationOptions::defaultOptions());

    // Takes ownership: the raw pointer goes straight into a shared pointer held by the table, so
    // each event must come from new and must not be passed twice. The name becomes the data tag,
    // which typeAndDebugText() compares with the type's name, so it has to be the exact class
    // name.
    const auto row = [](const char* name, const EngineEvent* event, int type, const QString& text) {
        QTest::newRow(name) << EventPointer(event) << type << text;
    };
    // Empty brackets are the expected text here although the event was made for user 4: this class
    // does not print its id.
    row("UserCreatedEngineEvent", new UserCreatedEngineEvent(4), 0, "UserCreatedEngineEvent[]");
    row("UserUpdatedEngineEvent", new UserUpdatedEngineEvent(user, User()), 1, "UserUpdatedEngineEvent[]");
    // Attachment ids are printed as a count and users as a full list: three ids give size()=3,
    // while {1,4,9} appears as it is.
    row("UserDeletedEngineEvent", new UserDeletedEngineEvent(4, {11, 12, 13}, {1, 4, 9}), 2,
        "UserDeletedEngineEvent[m_userId=4, m_deletedAttachmentIds.size()=3, m_usersToNotify={1,4,9}]");
    row("UserPictureChangedEngineEvent", new UserPictureChangedEngineEvent(4), 4, "UserPictureChangedEngineEvent[m_userId=4]");
    // A negative id is printed unchanged, so the text does no range check.
    row("UserPictureDeletedEngineEvent", new UserPictureDeletedEngineEvent(-1), 5, "UserPictureDeletedEngineEvent[m_userId=-1]");
    row("RoomCreatedEngineEvent", new RoomCreatedEngineEvent(9), 6, "RoomCreatedEngineEvent[m_roomId=9]");
    row("RoomUpdatedEngineEvent", new RoomUpdatedEngineEvent(9), 7, "RoomUpdatedEngineEvent[m_roomId=9]");
    // The empty case of both forms: a count of 0 and a pair of braces with nothing between them.
    row("RoomDeletedEngineEvent", new RoomDeletedEngineEvent(9, {}, {}), 8,
        "RoomDeletedEngineEvent[m_roomId=9, m_deletedAttachmentIds.size()=0, m_usersToNotify={}]");
    row("ChatHistoryClearedEngineEvent", new ChatHistoryClearedEngineEvent(9, {5}, {4}), 9,
        "ChatHistoryClearedEngineEvent[m_roomId=9, m_deletedAttachmentIds.size()=1, m_usersToNotify={4}]");
    row("UserToRoomRelationCreatedEngineEvent", new UserToRoomRelationCreatedEngineEvent(4, 9), 10,
        "UserToRoomRelationCreatedEngineEvent[m_userId=4, m_roomId=9]");
    row("UserToRoomRelationUpdatedEngineEvent", new UserToRoomRelationUpdatedEngineEvent(4, 9), 11,
        "UserToRoomRelationUpdatedEngineEvent[m_userId=4, m_roomId=9]");
    row("UserToRoomRelationDeletedEngineEvent", new UserToRoomRelationDeletedEngineEvent(4, 9, {4, 5}), 12,
        "UserToRoomRelationDeletedEngineEvent[m_userId=4, m_roomId=9, m_usersToNotify={4,5}]");
    // The expected text takes the entity part from the entity's own toString(), so this row and
    // the similar ones below pin the event's field names, order and punctuation, not the format of
    // the entities.
    row("TextMessagesCreatedEngineEvent", new TextMessagesCreatedEngineEvent(messages, false), 13,
        "TextMessagesCreatedEngineEvent[m_textMessages=" + messages.toString() + ", m_isNewlyCreated=false]");
    // The new messages come first and the old ones second, in the constructor as in the text. The
    // old set is empty here, which must still print.
    row("TextMessagesUpdatedEngineEvent", new TextMessagesUpdatedEngineEvent(messages, TextMessageSet()), 14,
        "TextMessagesUpdatedEngineEvent[m_textMessages=" + messages.toString()
            + ", m_oldTextMessages=" + TextMessageSet().toString() + "]");
    row("TextMessageDeletedEngineEvent", new TextMessageDeletedEngineEvent(message), 15, "TextMessageDeletedEngineEvent[]");
    row("AttachmentCreatedEngineEvent", new AttachmentCreatedEngineEvent(attachment), 16, "AttachmentCreatedEngineEvent[]");
    row("AttachmentUpdatedEngineEvent", new AttachmentUpdatedEngineEvent(attachment, attachment), 17,
        "AttachmentUpdatedEngineEvent[]");
    row("AttachmentDeletedEngineEvent", new AttachmentDeletedEngineEvent(5, 7), 18, "AttachmentDeletedEngineEvent[]");
    row("AttachmentUploadTaskCreatedEngineEvent", new AttachmentUploadTaskCreatedEngineEvent(upload, attachment), 19,
        "AttachmentUploadTaskCreatedEngineEvent[m_attachmentUploadTask=" + upload.toString()
            + ", m_attachment=" + attachment.toString() + "]");
    // The paused task is the new state and the active one the old state, following the same order
    // of new before old.
    row("AttachmentUploadTaskUpdatedEngineEvent", new AttachmentUploadTaskUpdatedEngineEvent(paused, upload), 20,
        "AttachmentUploadTaskUpdatedEngineEvent[m_attachmentUploadTask=" + paused.toString()
            + ", m_oldAttachmentUploadTask=" + upload.toString() + "]");
    row("AttachmentUploadTaskDeletedEngineEvent", new AttachmentUploadTaskDeletedEngineEvent(upload), 21,
        "AttachmentUploadTaskDeletedEngineEvent[m_deletedAttachmentUploadTask=" + upload.toString() + "]");
    row("AttachmentDownloadTaskCreatedEngineEvent", new AttachmentDownloadTaskCreatedEngineEvent(download, attachment), 22,
        "AttachmentDownloadTaskCreatedEngineEvent[m_attachmentDownloadTask=" + download.toString()
            + ", m_attachment=" + attachment.toString() + "]");
    row("AttachmentDownloadTaskUpdatedEngineEvent", new AttachmentDownloadTaskUpdatedEngineEvent(completed, download), 23,
        "AttachmentDownloadTaskUpdatedEngineEvent[m_attachmentDownloadTask=" + completed.toString()
            + ", m_oldAttachmentDownloadTask=" + download.toString() + "]");
    row("AttachmentDownloadTaskDeletedEngineEvent", new AttachmentDownloadTaskDeletedEngineEvent(completed), 24,
        "AttachmentDownloadTaskDeletedEngineEvent[m_deletedAttachmentDownloadTask=" + completed.toString() + "]");
    row("LocalDataItemCreatedEngineEvent", new LocalDataItemCreatedEngineEvent(item), 25,
        "LocalDataItemCreatedEngineEvent[m_localDataItem=" + item.toString() + "]");
    row("LocalDataItemDeletedEngineEvent", new LocalDataItemDeletedEngineEvent(item), 27,
        "LocalDataItemDeletedEngineEvent[m_localDataItem=" + item.toString() + "]");
    // A default-constructed property stands for the old value, as it does when nothing was stored
    // before.
    row("ServerPropertyChangedEngineEvent", new ServerPropertyChangedEngineEvent(property, ServerProperty()), 28,
        "ServerPropertyChangedEngineEvent[m_serverProperty=" + property.toString()
            + ", m_oldServerProperty=" + ServerProperty().toString() + "]");
    // Number 29 is the highest in use; the read times and the ids given here are left out of the
    // text.
    row("TextMessagesMarkedAsReadEngineEvent", new TextMessagesMarkedAsReadEngineEvent(4, {7, 8}), 29,
        "TextMessagesMarkedAsReadEngineEvent[]");
}

// Checks one row from three sides: the number, the name derived from that number, and the text
// produced through a base class pointer, which needs the override of the concrete class.
void tst_EngineEvents::typeAndDebugText()
{
    QFETCH(EventPointer, event);
    QFETCH(int, type);
    QFETCH(QString, text);
    QCOMPARE(event->type().intValue(), type);
    // The type's name is the event's class name.
    QCOMPARE(event->type().name(), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(event->toString(), text);
}

// Covers what the table cannot: the full list of types, names without a class, and numbers outside
// the list.
void tst_EngineEvents::typeNames()
{
    const QList<EngineEventType> all = EngineEventType::allValues();
    // The 28 rows of the table and the two numbers without a class make 30. A new type needs this
    // count and the loop limit raised.
    QCOMPARE(all.size(), 30);
    // A type's position in the list equals its number, so the list has no gap, no duplicate and no
    // other order.
    for (int value = 0; value < 30; ++value)
        QCOMPARE(all[value].intValue(), value);
    QCOMPARE(EngineEventType(3).name(), QStringLiteral("UserPictureCreatedEngineEvent"));
    QCOMPARE(EngineEventType(26).name(), QStringLiteral("LocalDataItemUpdatedEngineEvent"));
    // The expected message must be announced before the call that logs it, and the test fails if
    // it does not come. 30 is the first number past the end; its name falls back to the number in
    // digits.
    QTest::ignoreMessage(QtCriticalMsg, "Unexpected m_value: 30");
    QCOMPARE(EngineEventType(30).name(), QStringLiteral("30"));
    QTest::ignoreMessage(QtCriticalMsg, "Unexpected m_value: -2");
    // The base class can be used directly. Its text is the type's name followed by empty brackets,
    // so the fallback name for -2 gives "-2[]" and logs the same complaint.
    QCOMPARE(EngineEvent(EngineEventType(-2)).toString(), QStringLiteral("-2[]"));
    QCOMPARE(EngineEvent(EngineEventType::UserCreatedEngineEvent).toString(), QStringLiteral("UserCreatedEngineEvent[]"));
}

// The texts are produced while the table is built; the test slot then compares two finished
// strings.
void tst_EngineEvents::errorTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("attachmentNotFound") << EngineErrorText::attachmentNotFound(5) << "Attachment not found by attachmentId=5.";
    QTest::newRow("roomNotFound") << EngineErrorText::roomNotFound(0) << "Room not found by roomId=0.";
    // The largest signed 64-bit number, 2^63 - 1, would come out changed if the id passed through
    // a narrower integer or a double.
    QTest::newRow("textMessageAlreadyExists") << EngineErrorText::textMessageAlreadyExists(9223372036854775807)
                                              << "TextMessage already exists with textMessageId=9223372036854775807.";
    QTest::newRow("textMessageNotFound") << EngineErrorText::textMessageNotFound(12) << "TextMessage not found by textMessageId=12.";
    QTest::newRow("topLevelTextMessageExpected") << EngineErrorText::topLevelTextMessageExpected(3)
                                                 << "Top level TextMessage expected by textMessageId=3.";
    QTest::newRow("userNotFound") << EngineErrorText::userNotFound(-1) << "User not found by userId=-1.";
    // Two different ids, so that swapping the user and the room would change the text.
    QTest::newRow("userToRoomRelationNotFound") << EngineErrorText::userToRoomRelationNotFound(5, 7)
                                                << "UserToRoomRelation not found by userId=5 and roomId=7.";
}

void tst_EngineEvents::errorTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// The moc output is included after this line because a Q_OBJECT class defined in a source file
// needs its meta-object code in the same translation unit.
KORVEL_TEST_CLASS(tst_EngineEvents)
#include "tst_engineevents.moc"
