// What the call, intercom, entity-change, option-change, media and invitation messages do beyond
// what every class promises (tst_messagecatalogue): exact bytes, the malformed lists of each rule
// with their one log line, and the deviations of single classes.
#include <test_support/TestMain.h>

#include "MessageSamples.h"

#include <test_support/LogCapture.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/NetworkMessageCatalogue.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

#include <QDebug>
#include <QHash>
#include <QTest>

#include <functional>
#include <memory>

using namespace client_server_protocol;
using namespace message_samples;

namespace
{
// malformedLists_data walks this list, so a message added to the shared catalogue-two samples gets
// its malformed rows without a change here.
QList<Sample> familySamples()
{
    QList<Sample> list;
    addCatalogueTwoSamples(list);
    return list;
}

// Stops the whole run on bad bytes instead of failing one check: QVERIFY returns without a value,
// so it cannot be used in a helper that returns a list.
ArgList parsed(const QByteArray& bytes)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args))
        qFatal("test bytes are no argument list");
    return args;
}

// Takes the list by value, so the caller's copy keeps all its elements. A count at or above the
// list's size returns it whole, and 0 gives the empty list.
ArgList firstElements(ArgList args, qint64 count)
{
    while (args.count() > count)
        args.removeLast();
    return args;
}

// The same list with element `index` replaced by one of another tag: an Int64 becomes an Int32 and
// an Int32 an Int64 (no widening or narrowing between them), anything else a Bool, a Bool an Int32.
ArgList withWrongTagAt(const ArgList& args, qint64 index)
{
    // A list's bytes are its elements' bytes one after another, with no header, so the size of a
    // serialised prefix is the offset of the next element. For the CallEndedEvent bytes 18
    // 02000000 01ab 02 03 and index 1, start is 7 and end is 9; the result is 18 02000000 01ab 01
    // 01, a Bool where the reason was.
    const QByteArray bytes = args.toByteArray();
    const qsizetype start = firstElements(args, index).toByteArray().size();
    const qsizetype end = firstElements(args, index + 1).toByteArray().size();
    // An element's first byte is its tag. The index must be below args.count(), or start lies past
    // the end of the bytes.
    const char tag = bytes.at(start);
    ArgList replacement;
    // The tags to compare with are read from freshly serialised one-element lists, so no tag value
    // is written down here a second time.
    if (tag == argsOf(qint64(1)).toByteArray().at(0))
        replacement.append(qint32(1));
    else if (tag == argsOf(qint32(1)).toByteArray().at(0))
        replacement.append(qint64(1));
    else if (tag == argsOf(true).toByteArray().at(0))
        replacement.append(qint32(1));
    else
        replacement.append(true);
    return parsed(bytes.left(start) + replacement.toByteArray() + bytes.mid(end));
}

// Builds the expected log line through QDebug itself, so the quotes round the text match what the
// code under test logs. QDebug leaves a space after the last item, hence the trim. For a type with
// secret arguments the line holds only the shape of the list, not its values.
QString wrongArgsLine(NetworkMessageType type, const ArgList& args)
{
    QString line;
    QDebug(&line) << "Wrong args:" << (type.hasSecretArgs() ? argListShape(args) : args.toString());
    return line.trimmed();
}

// The elements a class does not need: a list cut before them, or holding anything there, still reads.
bool isOptionalElement(NetworkMessageType type, qint64 index)
{
    switch (type.value()) {
    case NetworkMessageType::TypingStateBroadcast:
        // The id of the message being edited. A list cut to three elements reads as typing a new
        // message, but a fourth element of another tag is still refused, so malformedLists_data
        // treats this type apart in its wrong-tag rows.
        return index == 3;
    case NetworkMessageType::TextMessageCreatedEvent:
    case NetworkMessageType::TextMessageUpdatedEvent:
        // The second element, which these two events write as an empty ByteArray and do not check
        // when reading.
        return index == 1;
    default:
        return false;
    }
}

// Every field but the text is fixed, so two calls with the same text are meant to give equal
// messages.
TextMessage textMessageOf(const QString& text)
{
    return TextMessage(8, 7, 3, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text, TextMessageProperties(),
                       1700000000000, 1700000001000);
}
}

// Qt Test runs each private slot as a test and calls the slot of the same name with _data first to
// fill its rows. QFETCH finds a column by name and type, so a column renamed or retyped in one of
// the pair must change in the other too.
class tst_MessagesCatalogueTwo : public QObject
{
    Q_OBJECT

private slots:
    // A sample with n elements gives 2n + 1 rows: n cuts, n wrong tags and one with extras.
    // CallEndedEvent, with two elements, gives five. An empty "written" list means that the row
    // does not check what is written back.
    void malformedLists_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<ArgList>("args");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<ArgList>("written");
        for (const Sample& sample : familySamples()) {
            const NetworkMessageType type = sample.message->type();
            const ArgList args = sample.message->toArgs();
            // Stops before the full count, since the uncut list is valid and would not belong
            // among these rows.
            for (qint64 count = 0; count < args.count(); ++count) {
                // Cutting to `count` elements makes the one at index `count` the first missing, so
                // the same number asks whether that element may be absent.
                QTest::addRow("%s cut to %lld", qPrintable(type.name()), count)
                    << int(type.intValue()) << firstElements(args, count) << !isOptionalElement(type, count) << ArgList();
            }
            for (qint64 index = 0; index < args.count(); ++index) {
                // A wrong tag yields the null message except in the second element of the two text
                // message events. The optional fourth element of TypingStateBroadcast is checked
                // when present, so it is excluded from the exception.
                QTest::addRow("%s wrong tag at %lld", qPrintable(type.name()), index)
                    << int(type.intValue()) << withWrongTagAt(args, index)
                    << !(isOptionalElement(type, index) && type != NetworkMessageType::TypingStateBroadcast)
                    << ArgList();
            }
            // The extras must land behind the last element the class reads. The
            // TypingStateBroadcast sample therefore has to carry an edit id: with only three
            // elements, the ByteArray would become the fourth and make the message null.
            ArgList longer = args;
            longer.append(QByteArray("extra"));
            longer.append(qint32(-1));
            QTest::addRow("%s with two extras", qPrintable(type.name())) << int(type.intValue()) << longer << false << args;
        }
    }

    // One short, or one element of another tag: the null message and exactly one "Wrong args:" line.
    // Elements after the last one read change nothing and are not written back.
    void malformedLists()
    {
        QFETCH(int, type);
        QFETCH(ArgList, args);
        QFETCH(bool, isNull);
        QFETCH(ArgList, written);
        const NetworkMessageType messageType = NetworkMessageType::fromInt(type);
        // Starts before parsing, as the log lines of the parse are half of what is checked.
        LogCapture capture;
        const std::unique_ptr<NetworkMessage> message = parseAs(messageType, args);
        QCOMPARE(message->isNull(), isNull);
        // Even the null message keeps the type it was parsed as.
        QCOMPARE(message->type(), messageType);
        if (isNull) {
            // Comparing the whole list proves that the line is there and that nothing else was
            // logged. It also makes first() below valid, because a failed QCOMPARE leaves the
            // function.
            QCOMPARE(capture.texts(), QStringList{wrongArgsLine(messageType, args)});
            QCOMPARE(capture.lines().first().type, QtCriticalMsg);
        } else {
            QCOMPARE(capture.texts(), QStringList());
            // What is not read is not written back either.
            if (written.count() > 0)
                QCOMPARE(message->toArgs(), written);
        }
    }

    void exactBytes_data()
    {
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("text");
        // Reads as a ByteArray (18, a little-endian length of 2, then 01ab) and a one-byte integer
        // (02, then the value 03). callEndReason_data ties 3 to Declined.
        QTest::newRow("CallEndedEvent") << std::shared_ptr<NetworkMessage>(new CallEndedEvent(hex("01ab"), CallEndReason::Declined))
                                        << hex("18020000 0001ab 0203")
                                        << "CallEndedEvent[m_callId=01ab, m_reason=Declined]";
        QTest::newRow("IncomingCallEvent") << std::shared_ptr<NetworkMessage>(new IncomingCallEvent(hex("01ab"), 3, 42))
                                           << hex("180200000001ab 080300000000000000 082a00000000000000")
                                           << "IncomingCallEvent[m_callId=01ab, m_roomId=3, m_callerUserId=42]";
        // The response takes only the request id from the request, 17 or hex 11; room 3 and user
        // 43 do not appear. The error is a list of its own packed into a ByteArray: 02 01 for the
        // code and 1a 01000000 78 for the text "x" make the 8 bytes its length states.
        QTest::newRow("SendInviteResponse")
            << std::shared_ptr<NetworkMessage>(
                   NetworkMessage::createErrorResponse(SendInviteRequest(17, 3, 43), ResponseError::commonError("x"))
                       ->clone())
            << hex("0611000000 1808000000 0201 1a0100000078")
            << "SendInviteResponse[m_requestId=17, m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=x]]";
        // An edit id of -1 stands for a new message and is left out of the bytes, though the debug
        // text still shows it.
        QTest::newRow("TypingStateBroadcast new") << std::shared_ptr<NetworkMessage>(new TypingStateBroadcast(42, 3, true, -1))
                                                  << hex("082a00000000000000 080300000000000000 0101")
                                                  << "TypingStateBroadcast[m_userId=42, m_roomId=3, m_isTyping=true, "
                                                     "m_editingTextMessageId=-1]";
        // Empty input is still written, as a ByteArray of length 0, so the list keeps its four
        // elements.
        QTest::newRow("RemoteUserInputEvent empty input")
            << std::shared_ptr<NetworkMessage>(new RemoteUserInputEvent(3, 42, 43, QByteArray()))
            << hex("080300000000000000 082a00000000000000 082b00000000000000 1800000000")
            << "RemoteUserInputEvent[m_roomId=3, m_masterUserId=42, m_slaveUserId=43, m_eventData=QByteArray[size=0]]";
        QTest::newRow("UserSessionDeletedEvent empty hash")
            << std::shared_ptr<NetworkMessage>(new UserSessionDeletedEvent(QByteArray())) << hex("1800000000")
            << "UserSessionDeletedEvent[m_userSessionIdHash=]";
        QTest::newRow("InviteDeclinedEvent") << std::shared_ptr<NetworkMessage>(new InviteDeclinedEvent(3, 43))
                                             << hex("080300000000000000 082b00000000000000")
                                             << "InviteDeclinedEvent[m_roomId=3, m_recipientUserId=43]";
    }

    // The bytes written, the debug text, and the same list read back.
    void exactBytes()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(QByteArray, args);
        QFETCH(QString, text);
        // Compared as spaced hex, so that a mismatch can be read byte by byte.
        QCOMPARE(message->toArgs().toByteArray().toHex(' '), args.toHex(' '));
        QCOMPARE(message->toString(), text);
        LogCapture capture;
        // The message read back is known only through its base class, so the two are compared by
        // the lists they write, not field by field.
        const std::unique_ptr<NetworkMessage> back = parseAs(message->type(), parsed(args));
        QVERIFY(!back->isNull());
        QCOMPARE(back->toArgs(), message->toArgs());
        QCOMPARE(capture.texts(), QStringList());
    }

    void nullTexts()
    {
        QCOMPARE(IncomingCallEvent().toString(), QString("IncomingCallEvent[Null]"));
        QCOMPARE(SendInviteRequest().toString(), QString("SendInviteRequest[Null]"));
        // No null entry: a null permission event shows its all-Inherited values.
        const QString nullRoomText = BasicPublicRoomPermissionsChangedEvent().toString();
        QVERIFY(nullRoomText.startsWith("BasicPublicRoomPermissionsChangedEvent[m_basicPublicRoomPermissions=RoomPermissions["));
        QVERIFY(!nullRoomText.contains("Null"));
        // The null event hands out default permissions, so a caller that skips isNull() still gets
        // a usable value.
        QCOMPARE(BasicGlobalPermissionsChangedEvent().basicGlobalPermissions(), GlobalPermissions());
    }

    // The position of a name is the byte it belongs to, so the order matters. A new reason goes at
    // the end, and the row for 7, the first value past the list, then has to move up.
    void callEndReason_data()
    {
        QTest::addColumn<QByteArray>("reasonByte");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("log");
        const QStringList names{"Failed", "RemoteEnded", "Canceled", "Declined", "AnsweredElsewhere", "DeclinedElsewhere",
                                "Unanswered"};
        for (int value = 0; value < names.size(); ++value)
            QTest::addRow("%d", value) << QByteArray(1, char(value)) << names[value] << QStringList();
        QTest::newRow("7") << hex("07") << "Failed" << QStringList{"Unexpected CallEndReason value: 7"};
        // The byte is read as signed, so ff is logged as -1 and 80 as -128, not as 255 and 128.
        QTest::newRow("FF is -1") << hex("ff") << "Failed" << QStringList{"Unexpected CallEndReason value: -1"};
        QTest::newRow("80 is -128") << hex("80") << "Failed" << QStringList{"Unexpected CallEndReason value: -128"};
    }

    // An unknown reason is logged and read as Failed; the event stays valid.
    void callEndReason()
    {
        QFETCH(QByteArray, reasonByte);
        QFETCH(QString, name);
        QFETCH(QStringList, log);
        LogCapture capture;
        // The fixed part ends with the tag 02 of the reason, and the row supplies the value behind
        // it. The row for 7 thus parses 18 02000000 01ab 02 07.
        const CallEndedEvent event = CallEndedEvent::fromArgs(parsed(hex("18020000 0001ab 02") + reasonByte));
        QVERIFY(!event.isNull());
        QCOMPARE(event.callId(), hex("01ab"));
        QCOMPARE(event.reason().name(), name);
        QCOMPARE(capture.texts(), log);
    }

    void typingState_data()
    {
        QTest::addColumn<ArgList>("args");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<qint64>("editingTextMessageId");
        QTest::addColumn<ArgList>("written");
        const ArgList three = argsOf(qint64(42), qint64(3), true);
        QTest::newRow("three: a new message") << three << false << qint64(-1) << three;
        QTest::newRow("four: an edit") << argsOf(qint64(42), qint64(3), true, qint64(42)) << false << qint64(42)
                                       << argsOf(qint64(42), qint64(3), true, qint64(42));
        // A fourth element of the wrong type fails the whole message; it does not fall back to the
        // three-element form. In the null rows the last two columns are only fillers, since
        // typingState() returns before it compares them.
        QTest::newRow("four, the last a ByteArray") << argsOf(qint64(42), qint64(3), true, QByteArray("x")) << true
                                                    << qint64(-1) << ArgList();
        QTest::newRow("four, the last an Int32") << argsOf(qint64(42), qint64(3), true, qint32(42)) << true << qint64(-1)
                                                 << ArgList();
        QTest::newRow("five: the fifth ignored") << argsOf(qint64(42), qint64(3), false, qint64(7), QString("x")) << false
                                                 << qint64(7) << argsOf(qint64(42), qint64(3), false, qint64(7));
        // An explicit -1 is accepted when read but dropped when written, so a new message has a
        // single written form.
        QTest::newRow("four, the last -1: written as three") << argsOf(qint64(42), qint64(3), true, qint64(-1)) << false
                                                             << qint64(-1) << three;
    }

    void typingState()
    {
        QFETCH(ArgList, args);
        QFETCH(bool, isNull);
        QFETCH(qint64, editingTextMessageId);
        QFETCH(ArgList, written);
        LogCapture capture;
        const TypingStateBroadcast broadcast = TypingStateBroadcast::fromArgs(args);
        QCOMPARE(broadcast.isNull(), isNull);
        QCOMPARE(capture.texts().size(), isNull ? 1 : 0);
        if (isNull)
            return;
        QCOMPARE(broadcast.userId(), 42);
        QCOMPARE(broadcast.roomId(), 3);
        QCOMPARE(broadcast.editingTextMessageId(), editingTextMessageId);
        // Also the only check of the typing flag, which is false in the row with five elements and
        // true in the others that get this far.
        QCOMPARE(broadcast.toArgs(), written);
    }

    void intercomSummaryIsNormalised()
    {
        // Room ids come out in ascending order and without duplicates: {3, 1, 3} becomes {1, 3}
        // and {9, 2} becomes {2, 9}. An empty list stays in its place, because the position of a
        // list tells which peers it holds.
        const ArgList args = argsOf(qint64(42), QList<qint64>{3, 1, 3}, QList<qint64>{}, QList<qint64>{9, 2},
                                    QList<qint64>{5});
        const UserIntercomSummaryUpdatedEvent event = UserIntercomSummaryUpdatedEvent::fromArgs(args);
        QVERIFY(!event.isNull());
        QVERIFY(!event.userIntercomSummary().isNull());
        QCOMPARE(event.userIntercomSummary().userId(), 42);
        QCOMPARE(event.userIntercomSummary().peersToReceiveAudioFrom().roomIds(), (QList<qint64>{1, 3}));
        QCOMPARE(event.userIntercomSummary().peersToReceiveCameraFrom().roomIds(), (QList<qint64>{2, 9}));
        // The event writes the normalised lists, not the ones it received. This comparison also
        // covers the second and fourth lists, which are not checked one by one above.
        QCOMPARE(event.toArgs(), argsOf(qint64(42), QList<qint64>{1, 3}, QList<qint64>{}, QList<qint64>{2, 9},
                                        QList<qint64>{5}));
    }

    void textMessageEventsWriteAnEmptySecondElement()
    {
        const TextMessage message = textMessageOf(QString(1024, u'x'));
        const TextMessageCreatedEvent created(message);
        const ArgList args = created.toArgs();
        QCOMPARE(args.count(), 2);
        // The tag 18 and four zero length bytes: an empty ByteArray.
        QVERIFY(args.toByteArray().endsWith(hex("1800000000")));
        QCOMPARE(args, argsOf(TextMessageSerializer::toByteArray(message), QByteArray()));
        // A list of the first element alone reads the same message.
        const TextMessageCreatedEvent back = TextMessageCreatedEvent::fromArgs(firstElements(args, 1));
        QVERIFY(!back.isNull());
        QCOMPARE(back.textMessage(), message);
    }

    void entityEvents()
    {
        // Empty bytes: an event that is not null, carrying a null entity; and the same written back.
        const TextMessageUpdatedEvent updated = TextMessageUpdatedEvent::fromArgs(argsOf(QByteArray()));
        QVERIFY(!updated.isNull());
        QVERIFY(updated.textMessage().isNull());
        // One element was read but two are written, since the event adds its empty second element
        // whatever it was built from.
        QCOMPARE(updated.toArgs(), argsOf(QByteArray(), QByteArray()));
        // The braces matter: with Attachment() this line would declare a function instead of an
        // event.
        const AttachmentCreatedEvent fromNull(Attachment{});
        QCOMPARE(fromNull.toArgs(), argsOf(QByteArray()));
        const AttachmentCreatedEvent nullBack = AttachmentCreatedEvent::fromArgs(fromNull.toArgs());
        QVERIFY(!nullBack.isNull());
        QVERIFY(nullBack.attachment().isNull());
        QVERIFY(!UserPictureChangedEvent::fromArgs(argsOf(QByteArray())).isNull());
        QVERIFY(!UserSessionInfoUpdatedEvent::fromArgs(argsOf(QByteArray())).isNull());

        // Bytes the serializer refuses: its own line, then "Wrong args:", and the null event.
        const ArgList garbage = argsOf(hex("ff00ff"));
        // The outer list is well formed, with one ByteArray, so it is the entity inside that is
        // refused. Three events with two lines each make the 6 texts, and the "Wrong args:" lines
        // sit at the odd indexes 1, 3 and 5.
        LogCapture capture;
        QVERIFY(AttachmentCreatedEvent::fromArgs(garbage).isNull());
        QVERIFY(UserSessionCreatedEvent::fromArgs(garbage).isNull());
        QVERIFY(TextMessageCreatedEvent::fromArgs(garbage).isNull());
        const QStringList texts = capture.texts();
        QCOMPARE(texts.size(), 6);
        for (int i = 1; i < texts.size(); i += 2)
            QCOMPARE(texts[i], wrongArgsLine(NetworkMessageType::AttachmentCreatedEvent, garbage));
    }

    void permissionAndOptionEvents()
    {
        const ArgList garbage = argsOf(hex("ff00ff"));
        {
            // Each block has its own capture, so the lines of one group of events are not counted
            // in the next.
            LogCapture capture;
            QVERIFY(BasicGlobalPermissionsChangedEvent::fromArgs(garbage).isNull());
            QVERIFY(BasicPrivateRoomPermissionsChangedEvent::fromArgs(garbage).isNull());
            // Two refused events with two lines each, the record's own and then "Wrong args:".
            QCOMPARE(capture.texts().size(), 4);
            QCOMPARE(capture.texts().last(), wrongArgsLine(NetworkMessageType::BasicPrivateRoomPermissionsChangedEvent, garbage));
        }
        {
            // Option events never fail on their record: they carry a null one, and only the record
            // logs its own line.
            LogCapture capture;
            const SmtpServerOptionsChangedEvent smtp = SmtpServerOptionsChangedEvent::fromArgs(garbage);
            QVERIFY(!smtp.isNull());
            QVERIFY(smtp.smtpServerOptions().isNull());
            QVERIFY(!ServerSslOptionsChangedEvent::fromArgs(garbage).isNull());
            QVERIFY(!UserSelfRegistrationOptionsChangedEvent::fromArgs(garbage).isNull());
            // One line for each of the three events and no "Wrong args:" among them, which shows
            // that the events themselves accepted the list.
            QCOMPARE(capture.texts(), QStringList(3, "\"Cannot create ArgList from QByteArray\""));
        }
        LogCapture capture;
        // Only the content of the record is forgiven. A list without the element is still refused,
        // like that of any other class.
        QVERIFY(PushNotificationOptionsChangedEvent::fromArgs(ArgList()).isNull());
        QCOMPARE(capture.texts(), QStringList{"Wrong args: \"ArgList[]\""});
    }

    // Whoever builds an option event cannot send a credential with it.
    void optionEventsBlankTheirSecrets()
    {
        const SmtpServerOptions smtp("smtp.example.org", 465, "mailer", "smtp-secret", "noreply@example.org", "Korvel",
                                     true, false);
        // The secret is already gone from the event once it is constructed, before anything is
        // serialised.
        const SmtpServerOptionsChangedEvent smtpEvent(smtp);
        QVERIFY(smtpEvent.smtpServerOptions().password().isEmpty());
        // Shows that blanking touches nothing else: all that equality compares is as
        // withSecretsBlanked() leaves it.
        QCOMPARE(smtpEvent.smtpServerOptions(), smtp.withSecretsBlanked());
        // A string is written with one byte for a character such as x (78 in exactBytes_data), so
        // a plain byte search would find the password if it were there.
        QVERIFY(!smtpEvent.toArgs().toByteArray().contains("smtp-secret"));

        const ServerSslOptions ssl(true, "CERT", "PRIVATE-KEY", "pass-phrase");
        const ServerSslOptionsChangedEvent sslEvent(ssl);
        // This record has two secrets, the private key and its pass phrase, and both must be
        // blank.
        QVERIFY(sslEvent.serverSslOptions().caCertificatePrivateKey().isEmpty());
        QVERIFY(sslEvent.serverSslOptions().privateKeyPassword().isEmpty());
        QCOMPARE(sslEvent.serverSslOptions(), ssl.withSecretsBlanked());

        const DirectoryServerOptions directory(true, HostPort("ldap.example.org", 389), false, "cn=admin", "dir-secret",
                                               "ou=people", "uid", true, 60000, DirectoryFieldMapping::defaultMapping());
        const DirectoryServerOptionsChangedEvent directoryEvent(directory);
        QVERIFY(directoryEvent.directoryServerOptions().adminPassword().isEmpty());
        // The admin's name is no secret and must survive; only the password goes.
        QCOMPARE(directoryEvent.directoryServerOptions().adminDn(), QString("cn=admin"));
        QVERIFY(!directoryEvent.toString().contains("dir-secret"));
    }

    void mediaTextsShowSizesOnly()
    {
        // A text with the size alone stays short even for this image of 1048576 bytes, and keeps
        // the content out of the log.
        const CameraSnapshotBroadcast snapshot(42, QByteArray(1048576, 'z'));
        QCOMPARE(snapshot.toString(), QString("CameraSnapshotBroadcast[m_userId=42, m_cameraSnapshotImageData.size()=1048576]"));
        QCOMPARE(AudioFrameEvent(42, 2, QByteArray(160, 'a')).toString(),
                 QString("AudioFrameEvent[m_senderUserId=42, m_audioChannelId=2, m_serializedAudioFrame.size()=160]"));
        QCOMPARE(TransmitAudioFrameCommand(QByteArray(160, 'a')).toString(),
                 QString("TransmitAudioFrameCommand[m_serializedAudioFrame.size()=160]"));
        LogCapture capture;
        // The values are those of the valid event above, but the channel id is given as an Int64.
        // The types of the elements count, not just their values.
        QVERIFY(AudioFrameEvent::fromArgs(argsOf(qint64(42), qint64(2), QByteArray(160, 'a'))).isNull());
        QCOMPARE(capture.texts().size(), 1);
    }

    void invitationResponses_data()
    {
        QTest::addColumn<QByteArray>("errorBytes");
        QTest::addColumn<ResponseError>("error");
        QTest::addColumn<int>("lines");
        // Empty bytes are the normal form of success, so they read as the default error without a
        // log line.
        QTest::newRow("empty: NoError") << QByteArray() << ResponseError() << 0;
        QTest::newRow("common error") << ResponseError::commonError("x").toByteArray() << ResponseError::commonError("x") << 0;
        // The protocol core reads bytes that are no error list as CommonError with an empty text.
        QTest::newRow("no error list: logged") << hex("ff") << ResponseError::commonError(QString()) << 1;
    }

    // The error part never fails a response.
    void invitationResponses()
    {
        QFETCH(QByteArray, errorBytes);
        QFETCH(ResponseError, error);
        QFETCH(int, lines);
        LogCapture capture;
        // The error bytes are wrapped in a ByteArray, so the outer list is valid in each row and
        // only the reading of the error differs.
        const AcceptInviteResponse response = AcceptInviteResponse::fromArgs(argsOf(qint32(17), errorBytes));
        QVERIFY(!response.isNull());
        QCOMPARE(response.requestId(), 17);
        QCOMPARE(response.error(), error);
        QCOMPARE(capture.texts().size(), lines);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included here, after
// the full class definition.
KORVEL_TEST_CLASS(tst_MessagesCatalogueTwo)
#include "tst_messages_catalogue2.moc"
