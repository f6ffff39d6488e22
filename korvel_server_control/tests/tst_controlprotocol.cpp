// The control channel's protocol: envelope bytes, every message through bytes and back, the
// factory's failure lines, and the request-id counter of its own.
#include <test_support/LogCapture.h>

#include <korvel_server_control/src/CreateOrUpdateAdminAccountCommand.h>
#include <korvel_server_control/src/PingRequest.h>
#include <korvel_server_control/src/PingResponse.h>
#include <korvel_server_control/src/ServerErrorEvent.h>
#include <korvel_server_control/src/ServerInitialInfoRequest.h>
#include <korvel_server_control/src/ServerInitialInfoResponse.h>

#include <client_server_protocol/src/Request.h>

#include <QTest>

#include <memory>
#include <typeinfo>

using namespace korvel_server_control_protocol;

// Declares the pointer as a metatype, which addColumn and QFETCH rely on to store a row's message
// and hand it back.
Q_DECLARE_METATYPE(std::shared_ptr<korvel_server_control_protocol::NetworkMessage>)

namespace
{
// fromHex skips characters that are not hex digits, so callers may group the bytes with spaces.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Appends the values from left to right. The C++ type of each value picks the element type, so
// qint64(5) and qint32(5) give different lists; the failure rows depend on that.
template <typename... T>
ArgList argsOf(const T&... values)
{
    ArgList args;
    (args.append(values), ...);
    return args;
}

// Builds the expected bytes without the message classes' own envelope code: the type number, low
// byte first, then the serialized list. Type 10 gives 0a 00.
QByteArray envelope(quint16 type, const ArgList& args)
{
    return QByteArray(1, char(type & 0xff)) + char(type >> 8) + args.toByteArray();
}

// The length matters: these 44 characters are the String(44) in the log line of the malformed
// admin command. nullTexts also searches for the last segment, so change all three together.
const QString kHash = QStringLiteral("$argon2id$v=19$m=19456,t=2,p=1$c2FsdA$aGFzaA");
}

class tst_ControlProtocol : public QObject
{
    Q_OBJECT

private slots:
    // One row per message class, with the exact text toString must give. A new message class needs
    // a row here to be covered by roundTrip.
    void roundTrip_data()
    {
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("ServerErrorEvent") << std::shared_ptr<NetworkMessage>(new ServerErrorEvent("bad"))
                                          << "ServerErrorEvent[m_explanation=bad]";
        // The third argument, 4242, is missing from the expected text; it is checked through the
        // bytes in pingRequestBytes.
        QTest::newRow("PingRequest") << std::shared_ptr<NetworkMessage>(new PingRequest(5, 1765950000123, 4242))
                                     << "PingRequest[m_requestId=5, m_clientTimestampUtcMillis=1765950000123]";
        QTest::newRow("PingResponse") << std::shared_ptr<NetworkMessage>(new PingResponse(5, 1765950000123))
                                      << "PingResponse[m_requestId=5, m_clientTimestampUtcMillis=1765950000123]";
        QTest::newRow("ServerInitialInfoRequest") << std::shared_ptr<NetworkMessage>(new ServerInitialInfoRequest(6))
                                                  << "ServerInitialInfoRequest[m_requestId=6]";
        QTest::newRow("ServerInitialInfoResponse")
            << std::shared_ptr<NetworkMessage>(new ServerInitialInfoResponse(6, 4242, "/srv/korvel", "chat.example.org", 443))
            << "ServerInitialInfoResponse[isNull()=false, requestId()=6, m_processId=4242, m_workingDirectory=/srv/korvel, "
               "m_host=chat.example.org, m_port=443]";
        // The expected text has no field for the hash, though the command was built with one.
        QTest::newRow("CreateOrUpdateAdminAccountCommand")
            << std::shared_ptr<NetworkMessage>(new CreateOrUpdateAdminAccountCommand("admin", kHash, 1765950000000))
            << "CreateOrUpdateAdminAccountCommand[isNull()=false, m_userName=admin, m_lastModifiedUtcMillis=1765950000000]";
    }

    // Bytes and back: the same class, list and text; an extra trailing element is ignored.
    void roundTrip()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(QString, text);
        QVERIFY(!message->isNull());
        QCOMPARE(message->toString(), text);
        const QByteArray bytes = message->toByteArray();
        // Comparing with the separately built envelope catches a changed header that writing and
        // reading back alone would not show.
        QCOMPARE(bytes, envelope(message->type().intValue(), message->toArgs()));
        // Installed before both parses, so the empty list expected at the end covers the longer
        // one as well.
        LogCapture capture;
        const std::unique_ptr<NetworkMessage> read(NetworkMessage::createFromByteArray(bytes));
        QVERIFY(read);
        // The factory returns a base pointer; typeid on the dereferenced object gives the class
        // really created. The null check above must come first, since typeid of a dereferenced
        // null pointer throws.
        QCOMPARE(typeid(*read), typeid(*message));
        QCOMPARE(read->toArgs(), message->toArgs());
        QCOMPARE(read->toString(), text);
        // Message constructors read their elements in turn and stop, so a leftover element raises
        // no error. The result must equal the original list, without the extra string.
        ArgList longer = message->toArgs();
        longer.append(QString("extra"));
        const std::unique_ptr<NetworkMessage> fromLonger(
            NetworkMessage::createFromByteArray(envelope(message->type().intValue(), longer)));
        QVERIFY(fromLonger);
        QCOMPARE(fromLonger->toArgs(), message->toArgs());
        QCOMPARE(capture.texts(), QStringList());
    }

    void pingRequestBytes()
    {
        const QByteArray bytes = PingRequest(7, 1765950000123, 4242).toByteArray();
        // Two bytes of type, five for the qint32 (a tag and four bytes) and nine for each qint64
        // (a tag and eight bytes): 2 + 5 + 9 + 9 = 25.
        QCOMPARE(bytes.size(), 25);
        // Numbers are written low byte first: 4242 is 0x1092 and appears as 92 10 followed by six
        // zero bytes. Both sides are printed with spaces so that a mismatch is readable.
        QCOMPARE(bytes.toHex(' '), hex("0a00 0607000000 08fb8bd22a9b010000 089210000000000000").toHex(' '));
    }

    // Each row pairs input bytes with the complete log, in order. Failures found at different
    // depths leave different lines, which shows how far the factory got.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("log");
        // Too few bytes for a type cause two lines: one about the length, then one about type 0,
        // which stands in for the type that could not be read.
        QTest::newRow("empty") << QByteArray()
                               << QStringList{"serializedNetworkMessage.length() too small: 0. Must be at least2.",
                                              "Unexpected NetworkMessage::NetworkMessageType: 0"};
        QTest::newRow("one byte") << hex("0a")
                                  << QStringList{"serializedNetworkMessage.length() too small: 1. Must be at least2.",
                                                 "Unexpected NetworkMessage::NetworkMessageType: 0"};
        QTest::newRow("type 0") << envelope(0, ArgList()) << QStringList{"Unexpected NetworkMessage::NetworkMessageType: 0"};
        // The unknown number is logged once and then replaced, so the second line names 0 and not
        // 99.
        QTest::newRow("type 99") << envelope(99, ArgList())
                                 << QStringList{"Unexpected value: 99", "Unexpected NetworkMessage::NetworkMessageType: 0"};
        // The header is a valid type 11, but tag 08 is followed by one byte instead of the eight
        // of a qint64, so no message constructor gets to log its arguments.
        QTest::newRow("arguments that do not parse") << hex("0b00 08ff") << QStringList{"Cannot create args"};
        // Both numbers would fit, yet the first element has the wrong type. The message
        // constructor logs the list, then the factory names the class it could not create.
        QTest::newRow("qint64 request id") << envelope(11, argsOf(qint64(5), qint64(1)))
                                           << QStringList{"Wrong args: \"ArgList[Int64:5, Int64:1]\"",
                                                          "Cannot create PingResponse from QByteArray"};
        // Type 12 needs a request id, and the empty list has none.
        QTest::newRow("one short") << envelope(12, ArgList())
                                   << QStringList{"Wrong args: \"ArgList[]\"",
                                                  "Cannot create ServerInitialInfoRequest from QByteArray"};
        // The hash never reaches the log, not even from a malformed command.
        QTest::newRow("admin command, wrong time") << envelope(14, argsOf(QString("admin"), kHash, qint32(1)))
                                                   << QStringList{"Wrong args: \"ArgList[String(5), String(44), Int32]\"",
                                                                  "Cannot create CreateOrUpdateAdminAccountCommand from QByteArray"};
    }

    void failures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, log);
        LogCapture capture;
        QVERIFY(!NetworkMessage::createFromByteArray(bytes));
        // The whole list is compared, so an additional line fails the row just as a missing one
        // does.
        QCOMPARE(capture.texts(), log);
        for (const LogCapture::Line& line : capture.lines())
            QCOMPARE(line.type, QtCriticalMsg);
    }

    // Reads the type alone: two bytes are enough, and the ffff after the second header has no
    // effect on the answer. With one byte the answer is Unknown and one line is logged.
    void typeFromByteArray()
    {
        QCOMPARE(NetworkMessage::typeFromByteArray(hex("0d00")), NetworkMessageType(NetworkMessageType::ServerInitialInfoResponse));
        QCOMPARE(NetworkMessage::typeFromByteArray(hex("0a00ffff")), NetworkMessageType(NetworkMessageType::PingRequest));
        LogCapture capture;
        QCOMPARE(NetworkMessage::typeFromByteArray(hex("0a")), NetworkMessageType(NetworkMessageType::Unknown));
        QCOMPARE(capture.texts().size(), 1);
    }

    void nullTexts()
    {
        QCOMPARE(PingResponse().toString(), QString("PingResponse[Null]"));
        QCOMPARE(PingRequest().toString(), QString("PingRequest[Null]"));
        QCOMPARE(ServerErrorEvent().toString(), QString("ServerErrorEvent[Null]"));
        QVERIFY(!CreateOrUpdateAdminAccountCommand("admin", kHash, 1).toString().contains(kHash));
        // Looks for the last segment separately, because a shortened hash would pass the check for
        // the full string.
        QVERIFY(!CreateOrUpdateAdminAccountCommand("admin", kHash, 1).toString().contains("aGFzaA"));
    }

    // Its own counter, untouched by the client protocol's.
    void requestIdsCountFromOne()
    {
        // If the two protocols shared a counter, these two calls would make the next id 3 instead
        // of 1.
        client_server_protocol::Request::nextRequestId();
        client_server_protocol::Request::nextRequestId();
        // Expects the first id of the process, so another test that calls this nextRequestId
        // earlier would break it.
        QCOMPARE(Request::nextRequestId(), 1);
        QCOMPARE(Request::nextRequestId(), 2);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_ControlProtocol)
#include "tst_controlprotocol.moc"
