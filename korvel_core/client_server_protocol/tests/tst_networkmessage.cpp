/*
 * Exercises the path a network message takes between object and bytes: the message class turns its
 * fields into an ArgList, the envelope adds a type number and may compress, and a factory reverses
 * both steps. Around that path it checks request ids, response errors, cloning and the building of
 * error responses. Data functions feed rows to the slot of the same name, and a LogCapture opened
 * just before a call lets the test compare the exact log lines. Request ids come from a counter
 * shared by the whole process, so the two id tests must run first and in order.
 */
#include <test_support/TestMain.h>

#include "MessageSamples.h"

#include <test_support/LogCapture.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <client_server_protocol/src/UserSessionIdHash.h>
#include <client_server_protocol/src/impl/NetworkMessageEnvelope.h>

#include <QCryptographicHash>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <thread>
#include <vector>

using namespace client_server_protocol;
using client_server_protocol_impl::NetworkMessageEnvelope;

namespace
{
QByteArray hexBytes(const char* text)
{
    return QByteArray::fromHex(text);
}

// An ArgList of exactly `size` bytes: one ByteArray element (1 tag byte, 4 length bytes, data).
QByteArray argsOfSize(qsizetype size)
{
    // The size must be at least 5, since the element's header alone takes that much. A request for
    // 300 gives 295 data bytes, and one for 6 gives a single data byte.
    ArgList args;
    QByteArray data(size - 5, Qt::Uninitialized);
    // Fills the uninitialized buffer with a repeating pattern, so that two calls with the same
    // size give equal bytes and the data compresses well.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i % 7);
    args.append(data);
    return args.toByteArray();
}

// The type as it stands on the wire: two bytes, low byte first. 159 is 0x009f and becomes 9f 00;
// 378 is 0x017a and becomes 7a 01. Values above 0xffff would lose their upper bits in the cast.
QByteArray typeBytes(int type)
{
    char bytes[2];
    qToLittleEndian(quint16(type), bytes);
    return QByteArray(bytes, 2);
}

// Stands where a plain envelope has its type. Read as a little-endian number it is 0x7f00, while
// the same bytes swapped read as 127, which is a different and unknown type.
const QByteArray kFrameMark = hexBytes("007f");

// The qCompress form with its declared length replaced.
QByteArray withDeclaredSize(QByteArray compressed, quint32 size)
{
    // qCompress puts the uncompressed length in its first four bytes, high byte first, so only
    // those are overwritten and the zlib stream behind them stays intact. The parameter is taken
    // by value, so the caller's array does not change. It must hold at least four bytes.
    qToBigEndian(size, compressed.data());
    return compressed;
}

// Messages of any type, for the factories' paths that no real class reaches.
class StrayMessage : public NetworkMessage
{
public:
    explicit StrayMessage(NetworkMessageType type) : NetworkMessage(type, false) {}
    ArgList toArgs() const override { return ArgList(); }
    QString toString() const override { return "StrayMessage"; }
};

// A request whose type and id are chosen freely, so that createErrorResponse can be tried with
// types that have no request class of their own, or that are not requests at all.
class StrayFrameRequest : public Request
{
public:
    StrayFrameRequest(NetworkMessageType type, int requestId) : Request(type, requestId) {}
    ArgList toArgs() const override { return ArgList(); }
    QString toString() const override { return "StrayRequest"; }
};

QSet<int> joinedTypes()
{
    return message_samples::registeredTypes();
}
}

// Qt Test runs the private slots in the order they are declared and takes the rows for a slot from
// the one with the suffix _data. Moving a slot that takes request ids ahead of the first two
// changes the numbers those expect.
class tst_NetworkMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First, so that nothing in this process has taken an id before.
    void firstRequestIdIsOne() { QCOMPARE(Request::nextRequestId(), 1); }

    void concurrentRequestIdsAreDistinct()
    {
        constexpr int kThreads = 8;
        constexpr int kPerThread = 20000;
        // The outer vector gets its full size before any thread starts. Each thread then appends
        // only to its own inner vector, so the lists need no lock and the id counter is the only
        // thing the threads share.
        std::vector<std::vector<int>> ids(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&ids, t] {
                for (int i = 0; i < kPerThread; ++i)
                    ids[t].push_back(Request::nextRequestId());
            });
        }
        // The lists may be read only after the join, because until then the threads are still
        // appending to them.
        for (std::thread& thread : threads)
            thread.join();
        QSet<int> all;
        for (const std::vector<int>& list : ids) {
            // Within one thread the ids must rise strictly. Ids from other threads may fall in
            // between, so neighbours need not differ by exactly one.
            for (int i = 1; i < int(list.size()); ++i)
                QVERIFY(list[i - 1] < list[i]);
            for (int id : list)
                all.insert(id);
        }
        QCOMPARE(all.size(), kThreads * kPerThread);
        // Proves that no id was skipped. The first test took 1, the threads took 8 * 20000 =
        // 160000 ids from 2 to 160001, and the next must be 160002. This holds only if
        // firstRequestIdIsOne ran before in the same process.
        QCOMPARE(Request::nextRequestId(), 2 + kThreads * kPerThread);
    }

    void responseErrorCode_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("0") << 0 << "NoError" << QStringList();
        QTest::newRow("1") << 1 << "CommonError" << QStringList();
        QTest::newRow("2") << 2 << "ClientError" << QStringList();
        QTest::newRow("3") << 3 << "ServerError" << QStringList();
        // Numbers outside 0 to 3 fall back to CommonError and leave one log line, so an unknown
        // code from the other side still counts as an error and never as NoError.
        QTest::newRow("4") << 4 << "CommonError" << QStringList{"Unexpected value: 4"};
        QTest::newRow("-1") << -1 << "CommonError" << QStringList{"Unexpected value: -1"};
    }

    void responseErrorCode()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(ResponseErrorCode::fromInt(number).name(), name);
        // An empty expected list is a check too: the four known codes must log nothing.
        QCOMPARE(capture.texts(), log);
    }

    void responseErrorCodeOutsideTheTableIsNamedInDecimal()
    {
        LogCapture capture;
        // The cast goes round fromInt, which would have turned 7 into CommonError, so name()
        // itself meets a value it has no name for. It answers with the number as text and logs it.
        QCOMPARE(ResponseErrorCode(static_cast<ResponseErrorCode::Value>(7)).name(), QString("7"));
        QCOMPARE(capture.texts(), QStringList{"Unexpected m_value: \"7\""});
    }

    void responseErrorBytes()
    {
        QCOMPARE(ResponseError().errorCode(), ResponseErrorCode::NoError);
        QCOMPARE(ResponseError("denied").errorCode(), ResponseErrorCode::CommonError);
        // Success is written as no bytes at all, and the empty array is read back below as
        // NoError. An error object without an error therefore adds nothing to the serialized form.
        QVERIFY(ResponseError().toByteArray().isEmpty());

        const ResponseError error(ResponseErrorCode::ServerError, "Storage is down");
        ArgList expected;
        // The code goes first as a qint8 and the text second. Reader and writer depend on both
        // this order and the element types.
        expected.append(qint8(3));
        expected.append(QString("Storage is down"));
        QCOMPARE(error.toByteArray(), expected.toByteArray());
        QCOMPARE(ResponseError::fromByteArray(error.toByteArray()), error);
        QCOMPARE(ResponseError::fromByteArray(QByteArray()), ResponseError());
        QCOMPARE(error.toString(), QString("ResponseError[m_errorCode.name()=ServerError, m_errorText=Storage is down]"));
    }

    // Damaged error bytes never read as a success: CommonError with an empty text, logged.
    void responseErrorReadsOtherBytesAsCommonError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("log");
        ArgList textOnly;
        textOnly.append(QString("no code"));
        // The two rows fail at different stages. The byte ff cannot be parsed as an ArgList at
        // all, while the second row parses well but has a string at index 0, where the reader asks
        // for a qint8.
        QTest::newRow("not an ArgList") << hexBytes("ff") << "Invalid serializedResponseError";
        QTest::newRow("text where the code stands")
            << textOnly.toByteArray()
            << "\"Wrong args; it=ArgReader[m_args=ArgList[String[no code]], m_ownedArgs=nullptr, m_nextIndex=0, "
               "m_errorText=Cannot read qint8 by index 0]\"";
    }

    void responseErrorReadsOtherBytesAsCommonError()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, log);
        LogCapture capture;
        const ResponseError read = ResponseError::fromByteArray(bytes);
        QCOMPARE(read.errorCode(), ResponseErrorCode::CommonError);
        // The text stays empty even in the row whose bytes do hold a string, so nothing from a
        // misread list reaches the caller.
        QVERIFY(read.errorText().isEmpty());
        QCOMPARE(capture.texts(), QStringList{log});
    }

    void responseErrorWithAStrayCodeIsACommonError()
    {
        ArgList args;
        // The list has the right shape and only the number is unknown, so the text is kept and
        // just the code falls back to CommonError. Bytes of the wrong shape lose their text as
        // well.
        args.append(qint8(9));
        args.append(QString("odd"));
        LogCapture capture;
        QCOMPARE(ResponseError::fromByteArray(args.toByteArray()), ResponseError("odd"));
        QCOMPARE(capture.texts(), QStringList{"Unexpected value: 9"});
    }

    void userSessionIdHashIsTheFirst16BytesOfSha1()
    {
        const QByteArray sessionId = hexBytes("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
        const QByteArray hash = userSessionIdHash(sessionId);
        QCOMPARE(hash.size(), 16);
        // SHA-1 yields 20 bytes and the last 4 are cut off.
        QCOMPARE(hash, QCryptographicHash::hash(sessionId, QCryptographicHash::Sha1).left(16));
        QCOMPARE(userSessionIdHash(sessionId), hash);
        QCOMPARE(userSessionIdHash(QByteArray()), hexBytes("da39a3ee5e6b4b0d3255bfef95601890"));
    }

    // The writer's choice; every envelope it writes reads back to the same type and arguments.
    void envelopeWriting_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("argsSize");
        QTest::addColumn<bool>("peerAllows");
        QTest::addColumn<bool>("compressed");

        // These two rows fix the threshold: 256 bytes of arguments still go out plain, and 257 are
        // the first to be compressed.
        QTest::newRow("256 bytes stay plain") << 159 << 256 << true << false;
        QTest::newRow("257 bytes are compressed") << 159 << 257 << true << true;
        QTest::newRow("257 bytes, peer did not allow") << 159 << 257 << false << false;
        // Without the peer's consent no size leads to compression, not even 1 MiB.
        QTest::newRow("1 MiB, peer did not allow") << 159 << (1 << 20) << false << false;
        QTest::newRow("no arguments") << 159 << 0 << true << false;
        QTest::newRow("InitConnectionResponse") << 6 << 4096 << true << true;
        QTest::newRow("UserPictureRequest may be") << 19 << 4096 << true << true;
        // For these types the writer ignores both size and consent: 64 KiB with a willing peer
        // still goes out plain. Type 20 is in the list, while type 19 in the row above is
        // compressed.
        for (int never : {20, 51, 132, 161, 162, 163, 165, 176, 209, 245, 247}) {
            const QByteArray tag = "never compressed: " + NetworkMessageType::fromInt(never).name().toLatin1();
            QTest::newRow(tag.constData()) << never << (64 << 10) << true << false;
        }
    }

    void envelopeWriting()
    {
        QFETCH(int, type);
        QFETCH(int, argsSize);
        QFETCH(bool, peerAllows);
        QFETCH(bool, compressed);
        // Zero needs its own case, because argsOfSize cannot build anything shorter than an
        // element header.
        const QByteArray args = argsSize == 0 ? QByteArray() : argsOfSize(argsSize);
        QCOMPARE(args.size(), argsSize);
        const NetworkMessageType messageType = NetworkMessageType::fromInt(type);

        const QByteArray envelope = NetworkMessageEnvelope::write(messageType, args, peerAllows);
        if (compressed) {
            // A compressed envelope is the mark, then the real type, then the qCompress output.
            // For type 159 it starts with 00 7f 9f 00.
            QCOMPARE(envelope.left(4), kFrameMark + typeBytes(type));
            // Compares byte for byte, so the writer has to use the default compression level, -1.
            // Another level could produce different bytes and fail here even if they inflate to
            // the same arguments.
            QCOMPARE(envelope.mid(4), qCompress(args, -1));
        } else {
            // A plain envelope has no mark, and the arguments follow the two type bytes directly,
            // without a length field.
            QCOMPARE(envelope, typeBytes(type) + args);
        }

        LogCapture capture;
        NetworkMessageType readType = NetworkMessageType::Unknown;
        ArgList readArgs;
        QVERIFY(NetworkMessageEnvelope::read(envelope, &readType, &readArgs));
        QCOMPARE(readType, messageType);
        QCOMPARE(readArgs.toByteArray(), args);
        QVERIFY(capture.texts().isEmpty());
    }

    // What the reader makes of outside bytes; `type` 0 means refused.
    void envelopeReading_data()
    {
        QTest::addColumn<QByteArray>("envelope");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QStringList>("log");

        const QStringList cannotRead{"Cannot read quint16 from serializedNetworkMessage"};
        const QByteArray args = argsOfSize(300);
        const QByteArray compressed = qCompress(args, -1);
        // Flips bits in the middle of the zlib stream. The declared length at the front stays
        // correct, so the failure comes from inflating and not from the length check.
        QByteArray damaged = compressed;
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);

        QTest::newRow("empty") << QByteArray() << 0 << QByteArray() << cannotRead;
        QTest::newRow("one byte") << hexBytes("01") << 0 << QByteArray() << cannotRead;
        QTest::newRow("mark alone") << hexBytes("007f") << 0 << QByteArray() << cannotRead;
        // After the mark the reader needs two more bytes for the real type. One is not enough and
        // gives the same log line as an envelope too short to hold a type.
        QTest::newRow("mark and one byte") << hexBytes("007f9f") << 0 << QByteArray() << cannotRead;
        QTest::newRow("type 0") << hexBytes("0000") << 0 << QByteArray() << QStringList{"Unexpected typeValue= 0"};
        // An unknown number logs twice, once from the conversion to a type and once from the
        // reader. Type 0 is a known value, so it passes the conversion and only the reader
        // complains.
        QTest::newRow("gap 5") << hexBytes("0500") << 0 << QByteArray()
                               << QStringList{"Unexpected value: 5", "Unexpected typeValue= 5"};
        QTest::newRow("378, past the end") << hexBytes("7a01") << 0 << QByteArray()
                                           << QStringList{"Unexpected value: 378", "Unexpected typeValue= 378"};
        QTest::newRow("mark in the wrong byte order") << hexBytes("7f00") << 0 << QByteArray()
                                                      << QStringList{"Unexpected value: 127", "Unexpected typeValue= 127"};
        // The mark may stand only once. A second one in the place of the type is refused, whether
        // or not data follows.
        QTest::newRow("double mark") << hexBytes("007f007f") << 0 << QByteArray()
                                     << QStringList{"NetworkMessageWithCompressedArgsDataMark is unexpected"};
        QTest::newRow("double mark with data") << kFrameMark + kFrameMark + compressed << 0 << QByteArray()
                                               << QStringList{"NetworkMessageWithCompressedArgsDataMark is unexpected"};
        QTest::newRow("type only") << hexBytes("9f00") << 159 << QByteArray() << QStringList();
        QTest::newRow("plain") << typeBytes(159) + args << 159 << args << QStringList();
        QTest::newRow("args not an ArgList") << hexBytes("9f00ff") << 0 << QByteArray() << QStringList{"Cannot create args"};
        // Plain arguments that do not parse make the whole read fail, even when just the last byte
        // is absent.
        QTest::newRow("truncated args") << typeBytes(159) + args.chopped(1) << 0 << QByteArray()
                                        << QStringList{"Cannot create args"};
        QTest::newRow("compressed") << kFrameMark + typeBytes(159) + compressed << 159 << args << QStringList();
        // The threshold binds the writer only. The reader inflates small arguments too, and the
        // row after this shows it doing so for a type that the writer never compresses.
        QTest::newRow("compressed, small") << kFrameMark + typeBytes(159) + qCompress(argsOfSize(6)) << 159 << argsOfSize(6)
                                           << QStringList();
        QTest::newRow("compressed never-compressed type") << kFrameMark + typeBytes(162) + compressed << 162 << args
                                                          << QStringList();
        QTest::newRow("compressed nothing") << kFrameMark + typeBytes(159) + qCompress(QByteArray()) << 159 << QByteArray()
                                            << QStringList();
        // Failed inflation is not a refusal: the read succeeds with the type and empty arguments,
        // and the problem is only logged. Rejecting such a message is left to the class that needs
        // the arguments. This row has 2 bytes where the length alone takes 4.
        QTest::newRow("compressed, no length") << kFrameMark + typeBytes(159) + hexBytes("0000") << 159 << QByteArray()
                                               << QStringList{"Cannot uncompress args data: only 2 bytes"};
        QTest::newRow("compressed, damaged") << kFrameMark + typeBytes(159) + damaged << 159 << QByteArray()
                                             << QStringList{"Cannot uncompress args data: data error"};
        // The stream inflates to 300 bytes but declares 100. The output is dropped as a whole, not
        // cut to its first 100 bytes.
        QTest::newRow("compressed, declares less than it holds")
            << kFrameMark + typeBytes(159) + withDeclaredSize(compressed, 100) << 159 << QByteArray()
            << QStringList{"Cannot uncompress args data: buffer error"};
        QTest::newRow("compressed, declares 4 GiB")
            << kFrameMark + typeBytes(159) + withDeclaredSize(compressed, 0xffffffff) << 159 << QByteArray()
            << QStringList{"Cannot uncompress args data: it declares 4294967295 bytes, the limit is 8388608"};
        // The limit is 8388608 bytes, which is 8 MiB, and this is the smallest declared length
        // beyond it. The limit itself must pass, as frameLimitItselfIsInflated checks.
        QTest::newRow("compressed, declares one past the frame limit")
            << kFrameMark + typeBytes(159) + withDeclaredSize(compressed, 8388609) << 159 << QByteArray()
            << QStringList{"Cannot uncompress args data: it declares 8388609 bytes, the limit is 8388608"};
    }

    void envelopeReading()
    {
        QFETCH(QByteArray, envelope);
        QFETCH(int, type);
        QFETCH(QByteArray, args);
        QFETCH(QStringList, log);

        LogCapture capture;
        // Both outputs start with recognizable contents. A refused read must leave them as they
        // were, and a successful one must replace the list, not append to it.
        NetworkMessageType readType = NetworkMessageType::LoginRequest;
        ArgList readArgs;
        readArgs.append(true);
        const bool read = NetworkMessageEnvelope::read(envelope, &readType, &readArgs);
        QCOMPARE(capture.texts(), log);
        QCOMPARE(read, type != 0);
        if (read) {
            QCOMPARE(int(readType.intValue()), type);
            QCOMPARE(readArgs.toByteArray(), args);
        } else {
            QCOMPARE(readType, NetworkMessageType::LoginRequest);
            QCOMPARE(readArgs.count(), 1);
        }
    }

    void frameLimitItselfIsInflated()
    {
        const QByteArray zeros(NetworkMessageEnvelope::kMaxUncompressedArgsSize, '\0');
        QCOMPARE(NetworkMessageEnvelope::uncompress(qCompress(zeros), NetworkMessageEnvelope::kMaxUncompressedArgsSize),
                 zeros);
    }

    // A frame of zeros that would inflate a thousandfold but declares little is cut at what it declares.
    void inflationStopsAtTheDeclaredSize()
    {
        // Compresses 4 MiB of zeros and then declares only 1024 bytes, which is 4096 times less
        // than the stream would give. The declared length is far below the limit, so only the
        // bound on the output buffer can stop it.
        const QByteArray bomb = withDeclaredSize(qCompress(QByteArray(4 << 20, '\0'), 9), 1024);
        LogCapture capture;
        QVERIFY(NetworkMessageEnvelope::uncompress(bomb, NetworkMessageEnvelope::kMaxUncompressedArgsSize).isEmpty());
        QCOMPARE(capture.texts(), QStringList{"Cannot uncompress args data: buffer error"});
    }

    void factoryLogsWhatTheClassRefuses_data()
    {
        QTest::addColumn<QByteArray>("envelope");
        QTest::addColumn<QStringList>("log");
        ArgList wrongType;
        // LogoutRequest does not accept a 64-bit integer as its argument, so this list parses in
        // the envelope and is refused by the class.
        wrongType.append(qint64(5));
        QTest::newRow("no arguments") << hexBytes("9f00")
                                      << QStringList{"Wrong args: \"ArgList[]\"", "Cannot create LogoutRequest from QByteArray"};
        QTest::newRow("wrong element type") << typeBytes(159) + wrongType.toByteArray()
                                            << QStringList{"Wrong args: \"ArgList[Int64:5]\"",
                                                           "Cannot create LogoutRequest from QByteArray"};
        // The four length bytes declare 10 bytes, but 01 02 is not a zlib stream. The log shows
        // the chain: inflating fails, the class gets an empty list and refuses it, and the factory
        // reports that no message was made.
        QTest::newRow("damaged compressed arguments")
            << kFrameMark + typeBytes(160) + hexBytes("0000000a0102")
            << QStringList{"Cannot uncompress args data: data error", "Wrong args: \"ArgList[]\"",
                           "Cannot create LogoutResponse from QByteArray"};
        // An unknown type stops in the envelope reader, before a class is chosen, so there are no
        // lines about arguments.
        QTest::newRow("unknown type") << hexBytes("0500") << QStringList{"Unexpected value: 5", "Unexpected typeValue= 5"};
    }

    void factoryLogsWhatTheClassRefuses()
    {
        QFETCH(QByteArray, envelope);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(NetworkMessage::createFromByteArray(envelope), nullptr);
        QCOMPARE(capture.texts(), log);
        // Lines that explain why no message was made must be critical. Only the line about failed
        // inflation may have another level.
        for (const LogCapture::Line& line : capture.lines())
            QVERIFY(line.type == QtCriticalMsg || line.text.startsWith("Cannot uncompress"));
    }

    void messagesRoundTrip_data()
    {
        // Test data is copied into the table and out again by QFETCH, so the message is held by a
        // shared_ptr, which can be copied.
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::addColumn<bool>("compressed");
        for (bool compressed : {false, true}) {
            const char* form = compressed ? "compressed" : "plain";
            QTest::addRow("LogoutRequest, %s", form) << std::shared_ptr<NetworkMessage>(new LogoutRequest(42)) << compressed;
            QTest::addRow("LogoutResponse, %s", form)
                << std::shared_ptr<NetworkMessage>(new LogoutResponse(43)) << compressed;
            // The negative id must survive the trip as well. The text of 300 characters pushes the
            // arguments over 256 bytes, which makes this the case that reaches the last check of
            // the test, where the writer compresses by itself.
            QTest::addRow("LogoutResponse with an error, %s", form)
                << std::shared_ptr<NetworkMessage>(new LogoutResponse(-7, ResponseError(ResponseErrorCode::ClientError, QString(300, 'x'))))
                << compressed;
        }
    }

    void messagesRoundTrip()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(bool, compressed);
        const QByteArray args = message->toArgs().toByteArray();
        // The writer compresses only above 256 bytes; smaller arguments are compressed by hand.
        const QByteArray envelope = compressed ? kFrameMark + typeBytes(message->type().intValue()) + qCompress(args)
                                               : message->toByteArray(false);
        QCOMPARE(envelope.startsWith(kFrameMark), compressed);
        LogCapture capture;
        // The factory hands over a raw pointer that the caller must delete, so it goes straight
        // into a unique_ptr.
        std::unique_ptr<NetworkMessage> read(NetworkMessage::createFromByteArray(envelope));
        QVERIFY(read);
        QVERIFY(capture.texts().isEmpty());
        QCOMPARE(read->type(), message->type());
        const NetworkMessage& readMessage = *read;
        const NetworkMessage& writtenMessage = *message;
        // Through a reference to a polymorphic base, typeid gives the class of the actual object.
        // The check fails if the factory returns some other class that merely carries the same
        // type number.
        QCOMPARE(typeid(readMessage), typeid(writtenMessage));
        QVERIFY(!read->isNull());
        QCOMPARE(read->toArgs(), message->toArgs());
        QCOMPARE(read->toString(), message->toString());
        if (args.size() > 256)
            QVERIFY(message->toByteArray(true).startsWith(kFrameMark));
    }

    void requestAndResponseTexts()
    {
        QCOMPARE(LogoutRequest(5).toString(), QString("LogoutRequest[requestId()=5]"));
        QCOMPARE(LogoutResponse(5, ResponseError("denied")).toString(),
                 QString("LogoutResponse[m_requestId=5, "
                         "m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=denied]]"));
        // A null message prints Null in place of its fields, so it cannot be mistaken for one with
        // request id 0.
        QCOMPARE(LogoutRequest().toString(), QString("LogoutRequest[Null]"));
        QCOMPARE(LogoutResponse().toString(), QString("LogoutResponse[Null]"));
    }

    void copiesKeepEverything()
    {
        const LogoutRequest request(42);
        const LogoutRequest copy(request);
        QCOMPARE(copy.requestId(), 42);
        QVERIFY(!copy.isNull());

        const LogoutResponse response(9, ResponseError(ResponseErrorCode::ServerError, "down"));
        std::unique_ptr<NetworkMessage> clone(response.clone());
        // clone() returns the base type, so the cast shows that the copy kept its full class and
        // was not sliced.
        auto* clonedResponse = dynamic_cast<LogoutResponse*>(clone.get());
        QVERIFY(clonedResponse);
        QCOMPARE(clonedResponse->requestId(), 9);
        QCOMPARE(clonedResponse->error(), response.error());

        // The source is a temporary that is gone after this statement, so the clone must stand on
        // its own. The null flag has to be copied along with the class.
        std::unique_ptr<NetworkMessage> nullClone(LogoutRequest().clone());
        QVERIFY(dynamic_cast<LogoutRequest*>(nullClone.get()));
        QVERIFY(nullClone->isNull());
    }

    void cloneOfATypeWithoutClass_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("log");
        QTest::newRow("Unknown") << 0 << "Unknown is unexpected";
        // 0x7f00 is the frame mark read as a type. It has a name but no class, so it gets its own
        // message, while a value without a name ends in the unhandled case.
        QTest::newRow("mark") << 0x7f00 << "NetworkMessageWithCompressedArgsDataMark is unexpected";
        QTest::newRow("outside the catalogue") << 5 << "Unhandled case: \"5\"";
    }

    void cloneOfATypeWithoutClass()
    {
        QFETCH(int, type);
        QFETCH(QString, log);
        // The cast skips the check in fromInt, so clone() sees the raw number.
        const StrayMessage message(static_cast<NetworkMessageType::Value>(type));
        LogCapture capture;
        QCOMPARE(message.clone(), nullptr);
        QCOMPARE(capture.texts(), QStringList{log});
    }

    // Values that no catalogue row has, found from the catalogue itself (its first gap and one
    // past its largest value): no factory builds, clones or answers a message of such a type.
    void typeOutsideTheCatalogueIsUnhandled()
    {
        QSet<int> catalogue;
        int largest = 0;
        for (NetworkMessageType type : NetworkMessageType::allValues()) {
            catalogue.insert(type.intValue());
            largest = qMax(largest, int(type.intValue()));
        }
        // Starts at 1 because 0 is the value of Unknown. The search ends at the latest one past
        // the largest value, in which case both passes of the loop below test the same number.
        int gap = 1;
        while (catalogue.contains(gap))
            ++gap;
        // typeBytes keeps only 16 bits, so a larger value would be sent as a different type,
        // perhaps a known one.
        QVERIFY(largest + 1 <= 0xffff);
        for (const int value : {gap, largest + 1}) {
            const QString number = QString::number(value);
            const auto type = static_cast<NetworkMessageType::Value>(value);
            {
                // Each call has its own capture in its own block, so the lines of one call do not
                // show up in the list compared for the next.
                LogCapture capture;
                QCOMPARE(NetworkMessage::createFromByteArray(typeBytes(value) + ArgList().toByteArray()), nullptr);
                QCOMPARE(capture.texts(), QStringList({"Unexpected value: " + number, "Unexpected typeValue= " + number}));
            }
            {
                LogCapture capture;
                QCOMPARE(StrayMessage(type).clone(), nullptr);
                QCOMPARE(capture.texts(), QStringList{"Unhandled case: \"" + number + "\""});
            }
            LogCapture capture;
            // Unlike clone(), this gives a null pointer without logging: a type that takes no
            // error response is an ordinary answer here and not a fault.
            QVERIFY(!NetworkMessage::createErrorResponse(StrayFrameRequest(type, 7), ResponseError("refused")));
            QCOMPARE(capture.texts(), QStringList());
        }
    }

    void errorResponses()
    {
        const LogoutRequest request(42);
        const ResponseError error("Access denied");
        const QSharedPointer<Response> response = NetworkMessage::createErrorResponse(request, error);
        QVERIFY(response);
        QCOMPARE(response->type(), NetworkMessageType::LogoutResponse);
        QVERIFY(dynamic_cast<LogoutResponse*>(response.data()));
        // The response carries the id of the request, which is how the sender can match the two.
        QCOMPARE(response->requestId(), 42);
        QCOMPARE(response->error(), error);
        QVERIFY(!response->isNull());

        // The type is trusted, the null flag is not looked at.
        const QSharedPointer<Response> toNull = NetworkMessage::createErrorResponse(LogoutRequest(), error);
        QVERIFY(toNull);
        // A null request has id 0, and that id is copied like any other. The result is still a
        // full response that is not null.
        QCOMPARE(toNull->requestId(), 0);
        QVERIFY(!toNull->isNull());
    }

    // Exactly the sixty request types; a response class that has not joined yet gives none, logged.
    void errorResponsesForExactlySixtyRequestTypes()
    {
        // The types are pinned by number, so a change to which requests can be answered with an
        // error must be made here as well.
        const QSet<int> withErrorResponse{
            1, 3, 7, 9, 74, 78, 137, 157, 159, 172, 174, 176, 178, 180, 182, 184, 186, 188, 190, 192,
            194, 198, 200, 202, 210, 214, 216, 218, 223, 225, 227, 229, 232, 234, 238, 241, 245, 248, 251, 254,
            259, 261, 264, 266, 268, 270, 272, 274, 276, 278, 280, 282, 284, 288, 295, 298, 300, 302, 308, 372};
        const QSet<int> joined = joinedTypes();
        const ResponseError error("Permission denied");
        for (NetworkMessageType type : NetworkMessageType::allValues()) {
            // Each type gets its own id, for example 1159 for type 159, so a response with a fixed
            // id or one left from an earlier pass would be noticed.
            const StrayFrameRequest request(type, 1000 + type.intValue());
            LogCapture capture;
            const QSharedPointer<Response> response = NetworkMessage::createErrorResponse(request, error);
            const QByteArray name = type.name().toLatin1();
            // Types outside the set, including those that are not requests, must give nothing and
            // log nothing.
            if (!withErrorResponse.contains(type.intValue())) {
                QVERIFY2(!response, name);
                QVERIFY2(capture.texts().isEmpty(), name);
                continue;
            }
            const NetworkMessageType responseType = type.responseType();
            // What counts is whether the response class is registered, not the request class. Once
            // it joins, its type moves from this branch to the full check below without any edit
            // here.
            if (!joined.contains(responseType.intValue())) {
                QVERIFY2(!response, name);
                QCOMPARE(capture.texts(), QStringList{"Unhandled case: \"" + QString::number(responseType.intValue()) + "\""});
                continue;
            }
            QVERIFY2(response, name);
            QCOMPARE(response->type(), responseType);
            QCOMPARE(response->requestId(), request.requestId());
            QCOMPARE(response->error(), error);
            QVERIFY(!response->isNull());
        }
        // The loop takes responseType() at its word, so one pair is checked here by name.
        const StrayFrameRequest initConnection(NetworkMessageType::InitConnectionRequest, 1);
        QCOMPARE(initConnection.type().responseType(), NetworkMessageType::InitConnectionResponse);
    }

    // What every class promises of its constructors, walked over the classes that have joined.
    void everyJoinedClassKeepsTheFamilyRules()
    {
        int walked = 0;
        for (const message_samples::ClassCase& c : message_samples::registeredClasses()) {
            const NetworkMessageType type = c.type;
            const QByteArray name = type.name().toLatin1();
            ++walked;

            const std::unique_ptr<NetworkMessage> null = c.makeNull();
            QVERIFY2(null->type() == type, name);
            QVERIFY2(null->isNull(), name);
            // The kind comes from the catalogue and the answer from the object, so a class built
            // on the wrong base is caught here.
            QVERIFY2(null->isRequest() == (type.kind() == NetworkMessageKind::Request), name);
            QVERIFY2(null->isResponse() == (type.kind() == NetworkMessageKind::Response), name);
            QVERIFY2(null->toString().startsWith(type.name() + "["), name);
            // The static_cast is valid only for classes marked as requests, hence the condition.
            // The response branch below relies on its flag in the same way.
            if (c.isRequestClass)
                QVERIFY2(static_cast<const Request&>(*null).requestId() == 0, name);
            if (c.isResponseClass) {
                const Response& nullResponse = static_cast<const Response&>(*null);
                QVERIFY2(nullResponse.requestId() == 0, name);
                QVERIFY2(nullResponse.error() == ResponseError(), name);
                const std::unique_ptr<NetworkMessage> failedMessage = c.makeFailed(77, ResponseError("refused"));
                const Response& failed = static_cast<const Response&>(*failedMessage);
                // A failed response is not null: it carries the id and the error even though it
                // has no result.
                QVERIFY2(!failed.isNull() && failed.requestId() == 77 && failed.error() == ResponseError("refused"), name);
                std::unique_ptr<NetworkMessage> clone(failed.clone());
                // Must come before the cast below. QVERIFY2 leaves the function on failure, so a
                // clone of the wrong class, or none, is never used as a Response.
                QVERIFY2(c.isOfClass(clone.get()), name);
                const auto* cloned = static_cast<const Response*>(clone.get());
                QVERIFY2(cloned->error() == failed.error() && cloned->requestId() == 77, name);
            }
            const std::unique_ptr<NetworkMessage> copy = c.copyOf(*null);
            QVERIFY2(copy->isNull() && copy->type() == type, name);
            std::unique_ptr<NetworkMessage> clone(null->clone());
            QVERIFY2(c.isOfClass(clone.get()) && clone->isNull(), name);
        }
        // joinedTypes() is a set, so two registered classes with the same type would make the walk
        // longer than the set and fail here.
        QCOMPARE(walked, joinedTypes().size());
        // Guards against an empty registry, with which the loop would check nothing and still
        // pass.
        QVERIFY(walked >= 2);
    }
};


// The class with Q_OBJECT is defined in a source file and not in a header, so the moc output is
// included by hand below. It has to come after the class, whose full definition it needs.
KORVEL_TEST_CLASS(tst_NetworkMessage)
#include "tst_networkmessage.moc"
