// Where the attachment and transfer messages deviate from the common pattern: exact bytes, optional
// and defaulted arguments, enumeration numbers outside their tables, embedded byte forms that fail
// the message, debug texts, and chunks that are shared rather than copied.
#include <test_support/TestMain.h>

#include "MessageSamples.h"

#include <test_support/LogCapture.h>

#include <client_server_protocol/src/AttachmentMessages.h>
#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>

#include <QTest>

#include <memory>

using namespace client_server_protocol;
using namespace message_samples;

namespace
{
// Builds the single log line a rejected argument list is expected to leave. The quotes are part of
// the logged text, so a row with this line pins both the rejection and the exact arguments that
// were reported.
QString attachmentWrongArgs(const ArgList& args)
{
    return "Wrong args: \"" + args.toString() + "\"";
}

// Only the id varies between the attachments built here, so rows that use two of them differ by id
// and nothing else.
Attachment attachmentWithId(qint64 id)
{
    return Attachment(id, 12, 5, AttachmentState::Initial, "a.txt", 10, QByteArray(), {}, 1765950000000, 1765950000001);
}

// Two whole 16-byte records.
QByteArray twoLastModifiedRecords()
{
    // Two map entries give 32 bytes. The id range rows rely on this layout: they keep the first 16
    // bytes as one whole record and put a partial one behind it.
    return client_server_protocol_impl::NetworkMessageUtil::toByteArray(
        EntityIdToLastModifiedMap{{1, 1765950000000}, {2, 1765950000001}});
}

// The text of a response that carries no error. The response rows in texts_data() splice it in
// between the request id and the message's own fields.
const QString kAttachmentsNoError = "m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]";
}

// QTest pairs each slot with the slot of the same name ending in _data: the latter fills the
// table, the former runs once per row. Q_OBJECT stands in a .cpp file, so the generated .moc has
// to be included at the end.
class tst_MessagesAttachments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What fromArgs makes of a list: null or not, what it writes back, and every line it logs.
    void parse_data()
    {
        // Names and types of these columns must match the QFETCH lines in parse(). The type is
        // held as a plain int and turned back with fromInt() there.
        QTest::addColumn<int>("type");
        QTest::addColumn<ArgList>("args");
        QTest::addColumn<bool>("isNull");
        // For a rejected list this column holds what a default constructed message writes, so the
        // row also proves that no argument of the bad list, such as room 12, survives in the
        // result.
        QTest::addColumn<ArgList>("written");
        QTest::addColumn<QStringList>("log");

        const int create = NetworkMessageType::CreateAttachmentRequest;
        // The size is a 64-bit argument and zero is accepted. The message id -1 must come back
        // unchanged too.
        const ArgList createArgs = argsOf(qint32(1), qint64(12), qint64(-1), QString("a.txt"), qint64(0));
        QTest::newRow("create: room 12, latest message, size 0") << create << createArgs << false << createArgs << QStringList();
        // The value is still 0 and only its width differs from the accepted list, so the rejection
        // can come from nothing but the type check.
        const ArgList createInt32Size = argsOf(qint32(1), qint64(12), qint64(-1), QString("a.txt"), qint32(0));
        QTest::newRow("create: size as Int32") << create << createInt32Size << true << CreateAttachmentRequest().toArgs()
                                               << QStringList{attachmentWrongArgs(createInt32Size)};
        // The size has no default: leaving it out makes the message null, unlike the length of a
        // chunk read below.
        const ArgList createFour = argsOf(qint32(1), qint64(12), qint64(-1), QString("a.txt"));
        QTest::newRow("create: four arguments") << create << createFour << true << CreateAttachmentRequest().toArgs()
                                                << QStringList{attachmentWrongArgs(createFour)};

        const int chunk = NetworkMessageType::AttachmentChunkRequest;
        // The fourth argument is optional. It is absent on input but present in the written list,
        // so a message read from three arguments writes four.
        QTest::newRow("chunk read: three arguments take 1024000")
            << chunk << argsOf(qint32(2), qint64(7), qint64(4096)) << false
            << argsOf(qint32(2), qint64(7), qint64(4096), qint32(1024000)) << QStringList();
        // Parsing checks types, not ranges: -5 gives a non-null message, is written back as -5 and
        // logs nothing. Code that uses the length must therefore handle negative values itself.
        const ArgList chunkNegative = argsOf(qint32(2), qint64(7), qint64(0), qint32(-5));
        QTest::newRow("chunk read: a negative length is kept for request processing")
            << chunk << chunkNegative << false << chunkNegative << QStringList();
        // Optional does not mean lenient: a fourth argument that is present with the wrong width
        // fails the message and does not fall back to the default length.
        const ArgList chunkInt64 = argsOf(qint32(2), qint64(7), qint64(4096), qint64(10));
        QTest::newRow("chunk read: Int64 length") << chunk << chunkInt64 << true << AttachmentChunkRequest().toArgs()
                                                  << QStringList{attachmentWrongArgs(chunkInt64)};

        const int append = NetworkMessageType::AppendAttachmentChunkRequest;
        // An empty ByteArray has the right type, so it counts as a chunk of no bytes and not as a
        // missing argument.
        const ArgList appendEmpty = argsOf(qint32(3), qint64(7), qint64(0), QByteArray());
        QTest::newRow("append: empty chunk") << append << appendEmpty << false << appendEmpty << QStringList();
        const ArgList appendString = argsOf(qint32(3), qint64(7), qint64(0), QString("data"));
        QTest::newRow("append: chunk as String") << append << appendString << true
                                                 << AppendAttachmentChunkRequest().toArgs()
                                                 << QStringList{attachmentWrongArgs(appendString)};

        const int appended = NetworkMessageType::AppendAttachmentChunkResponse;
        // A missing outcome reads as 0, which is Ok, and is then written out explicitly as the
        // fourth argument.
        QTest::newRow("appended: three arguments are Ok")
            << appended << argsOf(qint32(4), QByteArray(), qint64(42)) << false
            << argsOf(qint32(4), QByteArray(), qint64(42), qint8(0)) << QStringList();
        // An unknown outcome does not fail the message. Both 9 and -1 become 6 in the written
        // list, and the original number is left only in the log line.
        for (qint8 unknown : {qint8(9), qint8(-1)})
            QTest::addRow("appended: outcome %d is UnknownError", unknown)
                << appended << argsOf(qint32(4), QByteArray(), qint64(42), unknown) << false
                << argsOf(qint32(4), QByteArray(), qint64(42), qint8(6))
                << QStringList{"Unexpected value: " + QString::number(unknown)};
        // The list carries a serialized error at index 1 and outcome 5. Only the outcome survives:
        // index 1 is written back empty, and parse() checks that error() is the default one.
        QTest::newRow("appended: an error at index 1 is dropped")
            << appended
            << argsOf(qint32(4), ResponseError(ResponseErrorCode::CommonError, "x").toByteArray(), qint64(42), qint8(5))
            << false << argsOf(qint32(4), QByteArray(), qint64(42), qint8(5)) << QStringList();
        // An empty String and an empty ByteArray hold equally little, yet the String is refused.
        // Even an argument whose content is dropped must have the right type.
        const ArgList appendedString = argsOf(qint32(4), QString(), qint64(42));
        QTest::newRow("appended: index 1 as String") << appended << appendedString << true
                                                     << AppendAttachmentChunkResponse().toArgs()
                                                     << QStringList{attachmentWrongArgs(appendedString)};
        // 3 is a known outcome when sent as Int8, so this row fails on the width alone.
        const ArgList appendedInt32 = argsOf(qint32(4), QByteArray(), qint64(42), qint32(3));
        QTest::newRow("appended: outcome as Int32") << appended << appendedInt32 << true
                                                    << AppendAttachmentChunkResponse().toArgs()
                                                    << QStringList{attachmentWrongArgs(appendedInt32)};

        const int state = NetworkMessageType::UpdateAttachmentStateRequest;
        // The state table has gaps: 2 and 6 are refused although 1 and 15 are accepted, so a check
        // between a lowest and a highest number would not do. Each unknown number is written back
        // as 1.
        for (qint8 unknown : {qint8(2), qint8(6), qint8(-1)})
            QTest::addRow("state: %d is Initial", unknown)
                << state << argsOf(qint32(5), qint64(7), unknown) << false << argsOf(qint32(5), qint64(7), qint8(1))
                << QStringList{"Unexpected intValue: " + QString::number(unknown)};
        const ArgList ready = argsOf(qint32(5), qint64(7), qint8(15));
        QTest::newRow("state: 15 is ready for download") << state << ready << false << ready << QStringList();
        // 15 is a valid state, as the row above shows. Sent as Int16 it makes the message null and
        // is not replaced by Initial, because a wrong type is treated differently from an unknown
        // number.
        const ArgList stateInt16 = argsOf(qint32(5), qint64(7), qint16(15));
        QTest::newRow("state: as Int16") << state << stateInt16 << true << UpdateAttachmentStateRequest().toArgs()
                                         << QStringList{attachmentWrongArgs(stateInt16)};

        const int fileInfo = NetworkMessageType::AttachmentFileInfoResponse;
        // Four arguments are required here and the size gets no default.
        const ArgList fileInfoThree = argsOf(qint32(6), qint64(7), true);
        QTest::newRow("file info: without the size") << fileInfo << fileInfoThree << true
                                                     << AttachmentFileInfoResponse().toArgs()
                                                     << QStringList{attachmentWrongArgs(fileInfoThree)};
        // An Int8 of 1 is not converted to true.
        const ArgList fileInfoInt8 = argsOf(qint32(6), qint64(7), qint8(1), qint64(100));
        QTest::newRow("file info: Int8 for the Bool") << fileInfo << fileInfoInt8 << true
                                                      << AttachmentFileInfoResponse().toArgs()
                                                      << QStringList{attachmentWrongArgs(fileInfoInt8)};

        const int created = NetworkMessageType::CreateAttachmentResponse;
        // The two empty byte arrays are the error and the attachment. The message itself is not
        // null: a null attachment is a valid content for it.
        const ArgList createdNull = argsOf(qint32(7), QByteArray(), QByteArray());
        QTest::newRow("created: empty bytes are the null attachment") << created << createdNull << false << createdNull
                                                                      << QStringList();

        const int attachments = NetworkMessageType::AttachmentsResponse;
        // The outer list has the right types; the fault sits inside the embedded list, where
        // element 0 is a proper attachment and element 1 is an Int32. One bad element fails the
        // whole message, and the good one is not kept.
        const ArgList oneInt32 = argsOf(
            qint32(8), argsOf(AttachmentSerializer::toByteArray(attachmentWithId(3)), qint32(5)).toByteArray());
        // Two lines are expected in this order: first the failed read of the inner element, then
        // the rejection of the outer list.
        QTest::newRow("attachments: one element no ByteArray") << attachments << oneInt32 << true
                                                               << AttachmentsResponse().toArgs()
                                                               << QStringList{"\"Cannot read QByteArray by index 1\"",
                                                                              attachmentWrongArgs(oneInt32)};

        const int idRange = NetworkMessageType::AttachmentIdToLastModifiedResponse;
        const ArgList twoRecords = argsOf(qint32(9), qint64(5), qint64(1), qint64(2), twoLastModifiedRecords());
        QTest::newRow("id range: two whole records") << idRange << twoRecords << false << twoRecords << QStringList();
        // Both sizes start with one whole record, followed by 20 - 16 = 4 or 24 - 16 = 8 stray
        // bytes. The length has to be a multiple of 16, and the intact first record is not
        // salvaged when it isn't.
        for (int size : {20, 24}) {
            const ArgList broken = argsOf(qint32(9), qint64(5), qint64(1), qint64(2),
                                          twoLastModifiedRecords().left(16) + QByteArray(size - 16, '\1'));
            QTest::addRow("id range: %d bytes", size)
                << idRange << broken << true << AttachmentIdToLastModifiedResponse().toArgs()
                << QStringList{"Invalid byteArray.length(): " + QString::number(size), attachmentWrongArgs(broken)};
        }

        // Failed reads and thumbnails that could not be read travel back whole.
        const AttachmentChunkResponse unreadChunk(10, ResponseError("Cannot read attachment chunk"), 7, 4096);
        // An error inside a response does not make the response null. Input and expected output
        // come from the same toArgs(), so the row checks the round trip and not the exact bytes.
        QTest::newRow("chunk: CommonError and no data") << int(NetworkMessageType::AttachmentChunkResponse)
                                                        << unreadChunk.toArgs() << false << unreadChunk.toArgs()
                                                        << QStringList();
        const AttachmentThumbnailResponse unreadThumbnail(11, ResponseError("Cannot read attachment thumbnail"), 7);
        QTest::newRow("thumbnail: CommonError and no data") << int(NetworkMessageType::AttachmentThumbnailResponse)
                                                            << unreadThumbnail.toArgs() << false
                                                            << unreadThumbnail.toArgs() << QStringList();
    }

    void parse()
    {
        QFETCH(int, type);
        QFETCH(ArgList, args);
        QFETCH(bool, isNull);
        QFETCH(ArgList, written);
        QFETCH(QStringList, log);
        // The capture has to exist before parseAs() runs, or the lines logged while parsing would
        // be missed.
        LogCapture capture;
        const std::unique_ptr<NetworkMessage> parsed = parseAs(NetworkMessageType::fromInt(type), args);
        // A message that cannot be accepted is still an object whose isNull() is true. A null
        // pointer would mean that there is nothing to ask, so the test stops here before using it.
        QVERIFY(parsed);
        QCOMPARE(parsed->isNull(), isNull);
        QCOMPARE(parsed->toArgs(), written);
        // The whole list is compared, so an extra line, a missing one or a different order fails
        // the row. Lines logged by isNull() and toArgs() above would count as well.
        QCOMPARE(capture.texts(), log);
        // The written list shows only what is sent, so the error held in memory is checked
        // separately. This runs for the rejected appended rows too, where the error must also be
        // the default.
        if (const auto* response = dynamic_cast<const Response*>(parsed.get());
            response && type == NetworkMessageType::AppendAttachmentChunkResponse)
            QCOMPARE(response->error(), ResponseError());
    }

    // A state outside the table reads as "Initial" but stays marked, so it is refused, not applied.
    void stateOutsideTheTableIsMarked()
    {
        LogCapture capture;
        const auto unknown = UpdateAttachmentStateRequest::fromArgs(argsOf(qint32(5), qint64(7), qint8(6)));
        QCOMPARE(unknown.attachmentState(), AttachmentState(AttachmentState::Initial));
        QVERIFY(unknown.hasOutOfTableEnumeration());
        // clone() hands back a raw pointer that the caller owns.
        const std::unique_ptr<NetworkMessage> clone(unknown.clone());
        // The mark must survive cloning, since a clone without it would look like a genuine
        // request for Initial. The cast to a reference throws if the clone does not carry the
        // mark's type at all.
        QVERIFY(dynamic_cast<const OutOfTableEnumerationMark&>(*clone).hasOutOfTableEnumeration());
        // A genuine 1 gives the same state as the unknown 6. Only the mark tells the two apart, so
        // a caller that looks at attachmentState() alone cannot.
        QVERIFY(!UpdateAttachmentStateRequest::fromArgs(argsOf(qint32(5), qint64(7), qint8(1))).hasOutOfTableEnumeration());
        // The mark is not part of the arguments: toArgs() writes 1 for the unknown state, and
        // reading that back gives an unmarked request. It has to be tested before the message is
        // written out again.
        QVERIFY(!UpdateAttachmentStateRequest::fromArgs(unknown.toArgs()).hasOutOfTableEnumeration());
        // Of the three parses only the one with 6 logs; cloning and writing add nothing.
        QCOMPARE(capture.texts(), QStringList{"Unexpected intValue: 6"});
    }

    void exactBytes_data()
    {
        // The table copies its cells, and the messages have different classes behind one base, so
        // they are held by shared pointer. The table then keeps them alive until the row has run.
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::addColumn<ArgList>("args");
        // The outcome is the last argument, as an Int8 of 3. It does not fill the error at index
        // 1, which stays empty.
        QTest::newRow("appended: wrong offset")
            << std::shared_ptr<NetworkMessage>(
                   new AppendAttachmentChunkResponse(3, 42, AppendAttachmentChunkError::WrongChunkOffsetError))
            << argsOf(qint32(3), QByteArray(), qint64(42), qint8(3));
        QTest::newRow("created: null attachment") << std::shared_ptr<NetworkMessage>(new CreateAttachmentResponse(4, Attachment()))
                                                  << argsOf(qint32(4), QByteArray(), QByteArray());
        // The set is built from 9 and then 3, while the expected list has 3 before 9: the bytes do
        // not depend on the order of insertion.
        QTest::newRow("attachments: in id order")
            << std::shared_ptr<NetworkMessage>(new AttachmentsResponse(5, AttachmentSet({attachmentWithId(9), attachmentWithId(3)})))
            << argsOf(qint32(5), AttachmentSerializer::toByteArray(QList<Attachment>{attachmentWithId(3), attachmentWithId(9)}));
        // The constructor fills in 1024000 when no length is given, the same number fromArgs uses
        // for three arguments. The two defaults have to stay equal.
        QTest::newRow("chunk read: default length")
            << std::shared_ptr<NetworkMessage>(new AttachmentChunkRequest(6, 7, 0))
            << argsOf(qint32(6), qint64(7), qint64(0), qint32(1024000));
        // False and 0 are written in full and not left out, which matters because reading requires
        // all four arguments.
        QTest::newRow("file info") << std::shared_ptr<NetworkMessage>(new AttachmentFileInfoResponse(8, 7, false, 0))
                                   << argsOf(qint32(8), qint64(7), false, qint64(0));
    }

    void exactBytes()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(ArgList, args);
        QCOMPARE(message->toArgs(), args);
    }

    void texts_data()
    {
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        // The expected text is matched in full, so renaming a field or changing the order in
        // toString() breaks its row.
        QTest::addColumn<QString>("text");
        using M = std::shared_ptr<NetworkMessage>;
        // The text lists the message before the room, while the constructor and the argument list
        // take room 12 first and message -1 second.
        QTest::newRow("create: message before room")
            << M(new CreateAttachmentRequest(3, 12, -1, "a.txt", 0))
            << "CreateAttachmentRequest[requestId()=3, m_textMessageId=-1, m_roomId=12, m_fileName=a.txt, m_fileSize=0]";
        // The constructor is given request id 3, but the text does not show it. The delete and
        // move rows below are the same.
        QTest::newRow("rename: no request id") << M(new RenameAttachmentRequest(3, 7, "b.txt"))
                                               << "RenameAttachmentRequest[m_attachmentId=7, m_attachmentFileName=b.txt]";
        QTest::newRow("delete: no request id") << M(new DeleteAttachmentRequest(3, 7)) << "DeleteAttachmentRequest[m_attachmentId=7]";
        QTest::newRow("move: no request id")
            << M(new MoveAttachmentToAnotherTextMessageRequest(3, 7, 8))
            << "MoveAttachmentToAnotherTextMessageRequest[m_attachmentIdToBeMoved=7, m_textMessageIdToMoveInto=8]";
        // The input mixes cases and the output is lowercase. The leading zero byte is printed as
        // 00 and not dropped.
        QTest::newRow("checksum: lowercase hex")
            << M(new SetAttachmentFileChecksumRequest(4, 9, hex("00ABff")))
            << "SetAttachmentFileChecksumRequest[isNull()=false, requestId()=4, m_attachmentId=9, m_attachmentFileChecksum=00abff]";
        // A null request still prints all its fields with their default values, and isNull()=true
        // is what marks it.
        QTest::newRow("checksum: null lists its fields")
            << M(new SetAttachmentFileChecksumRequest())
            << "SetAttachmentFileChecksumRequest[isNull()=true, requestId()=0, m_attachmentId=0, m_attachmentFileChecksum=]";
        QTest::newRow("thumbnail: null lists its fields")
            << M(new SetAttachmentThumbnailRequest())
            << "SetAttachmentThumbnailRequest[isNull()=true, requestId()=0, m_attachmentId=0, m_thumbnailImageData.length()=0]";
        // Image data is shown by its length only, so 800 bytes do not end up in a log line.
        QTest::newRow("thumbnail: by length")
            << M(new SetAttachmentThumbnailRequest(4, 9, longBytes('t', 800)))
            << "SetAttachmentThumbnailRequest[isNull()=false, requestId()=4, m_attachmentId=9, m_thumbnailImageData.length()=800]";
        // Two fields look alike here: m_error is the general response error and stays NoError,
        // while m_error.name() is the outcome of the append.
        QTest::newRow("appended: outcome by name")
            << M(new AppendAttachmentChunkResponse(5, 42, AppendAttachmentChunkError::WrongChunkOffsetError))
            << "AppendAttachmentChunkResponse[m_requestId=5, " + kAttachmentsNoError + ", m_attachmentId=42, m_error.name()=WrongChunkOffsetError]";
        // 1 << 20 is 1048576 bytes, and the text gives just that number.
        QTest::newRow("append: chunk by size")
            << M(new AppendAttachmentChunkRequest(6, 7, 0, QByteArray(1 << 20, 'x')))
            << "AppendAttachmentChunkRequest[requestId()=6, m_attachmentId=7, m_chunkOffset=0, m_chunkData.size()=1048576]";
        QTest::newRow("chunk: data by size")
            << M(new AttachmentChunkResponse(6, ResponseError(), 7, 64, QByteArray(10, 'x')))
            << "AttachmentChunkResponse[m_requestId=6, " + kAttachmentsNoError + ", m_attachmentId=7, m_offset=64, m_data.size()=10]";
        QTest::newRow("chunk read")
            << M(new AttachmentChunkRequest(6, 7, 64, 100))
            << "AttachmentChunkRequest[requestId()=6, m_attachmentId=7, m_dataChunkOffset=64, m_dataChunkLength=100]";
        QTest::newRow("state by name")
            << M(new UpdateAttachmentStateRequest(6, 7, AttachmentState::UploadFromClientToServerInProgress))
            << "UpdateAttachmentStateRequest[requestId()=6, m_attachmentId=7, m_attachmentState.name()=UploadFromClientToServerInProgress]";
        QTest::newRow("attachments by count")
            << M(new AttachmentsResponse(6, AttachmentSet({attachmentWithId(3), attachmentWithId(9)})))
            << "AttachmentsResponse[m_requestId=6, " + kAttachmentsNoError + ", m_attachments.size()=2]";
        QTest::newRow("file info")
            << M(new AttachmentFileInfoResponse(6, 7, true, 100))
            << "AttachmentFileInfoResponse[m_requestId=6, " + kAttachmentsNoError + ", m_attachmentId=7, m_isFileExistOnServer=true, m_uploadedPartSize=100]";
        // The map is filled with 7 before 5 but printed by ascending key, which is the order QMap
        // iterates in. The checksums come out as lowercase hex.
        QTest::newRow("summary checksums")
            << M(new AttachmentSummaryChecksumsResponse(6, QMap<qint64, QByteArray>{{7, hex("ff")}, {5, hex("0A1b")}}))
            << "AttachmentSummaryChecksumsResponse[m_requestId=6, " + kAttachmentsNoError + ", m_roomIdToChecksumMap={5:0a1b, 7:ff}]";
    }

    void texts()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(QString, text);
        QCOMPARE(message->toString(), text);
    }

    void appendOutcomes()
    {
        QCOMPARE(AppendAttachmentChunkError().name(), QString("Ok"));
        QCOMPARE(AppendAttachmentChunkError::fromInt(4).name(), QString("ChunkDataTooLongError"));
        // Capturing starts after the two lookups of known outcomes, so only the calls with 7 count
        // below.
        LogCapture capture;
        // The cast puts a number outside the table straight into the object, past fromInt().
        // name() then falls back to the number as text and logs it, and does not report
        // UnknownError.
        QCOMPARE(AppendAttachmentChunkError(static_cast<AppendAttachmentChunkError::Value>(7)).name(), QString("7"));
        // The same 7 through fromInt() is replaced at once by UnknownError, so the number is lost
        // to the object.
        QCOMPARE(AppendAttachmentChunkError::fromInt(7), AppendAttachmentChunkError(AppendAttachmentChunkError::UnknownError));
        // Each route has its own wording: the first line comes from name() and quotes the number,
        // the second from fromInt() and does not.
        QCOMPARE(capture.texts(), (QStringList{"Unexpected m_value: \"7\"", "Unexpected value: 7"}));
    }

    // A chunk read from a received list keeps that list's bytes: parsing and cloning copy nothing.
    void chunksAreSharedNotCopied()
    {
        const QByteArray chunk(1 << 20, 'c');
        ArgList received;
        // The request goes through its byte form first, so the list under test is one that was
        // read from bytes and not the one the request built.
        QVERIFY(ArgList::fromByteArray(AppendAttachmentChunkRequest(6, 7, 0, chunk).toArgs().toByteArray(), &received));
        QByteArray inList;
        // Index 3 is the chunk, after the request id, the attachment id and the offset.
        QVERIFY(received.read(3, &inList));

        const auto parsed = AppendAttachmentChunkRequest::fromArgs(received);
        QCOMPARE(parsed.chunkData().size(), chunk.size());
        QCOMPARE(parsed.chunkData().constData(), inList.constData());
        const std::unique_ptr<NetworkMessage> clone(parsed.clone());
        QCOMPARE(static_cast<const AppendAttachmentChunkRequest&>(*clone).chunkData().constData(), inList.constData());

        // The thumbnail request is parsed from a list built in place, with the image bytes as its
        // third argument.
        const auto thumbnail = SetAttachmentThumbnailRequest::fromArgs(
            argsOf(qint32(1), qint64(7), QByteArray(1000, 't')));
        const std::unique_ptr<NetworkMessage> thumbnailClone(thumbnail.clone());
        QCOMPARE(static_cast<const SetAttachmentThumbnailRequest&>(*thumbnailClone).thumbnailImageData().constData(),
                 thumbnail.thumbnailImageData().constData());
    }
};

KORVEL_TEST_CLASS(tst_MessagesAttachments)
#include "tst_messages_attachments.moc"
