// The message catalogue as a whole: one sample per registered class, put through everything every
// class promises, then tables of what deviates from that (exact bytes, parser edge cases, log lines).
// A class that joins the catalogue without a sample here fails `everyRegisteredClassHasASample`.
#include <test_support/TestMain.h>

#include "MessageSamples.h"

#include <test_support/LogCapture.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/SyncMessages.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <functional>
#include <optional>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

using namespace client_server_protocol;
using namespace message_samples;

namespace
{
// What the table gives of each registered class, without naming it twice.
struct ClassOps
{
    // Parses an argument list as the one class this entry stands for. A list the class rejects
    // still yields an object, one whose isNull() is true, so callers here dereference the result
    // without a check.
    std::function<std::unique_ptr<NetworkMessage>(const ArgList&)> fromArgs;
    std::function<std::unique_ptr<NetworkMessage>()> makeNull;
};

// Both functions capture the type by value, so they stay valid after the loop variable they were
// made from is gone.
ClassOps opsOf(NetworkMessageType type)
{
    return ClassOps{[type](const ArgList& args) { return parseAs(type, args); }, [type] { return nullMessageOf(type); }};
}

// Maps a type's number to its functions. The result is const, so operator[] inserts nothing and
// returns a copy; a number that isn't registered gives a ClassOps with empty functions, and
// calling one of those throws std::bad_function_call.
const QHash<int, ClassOps>& classOps()
{
    // A function-local static is built once, on the first call, and the language makes other
    // threads wait for it. samplesParseConcurrently needs that when it runs alone and its workers
    // make the first call.
    static const QHash<int, ClassOps> ops = [] {
        QHash<int, ClassOps> all;
        for (const ClassCase& c : registeredClasses())
            all.insert(c.type.intValue(), opsOf(c.type));
        return all;
    }();
    return ops;
}

// The list with a Bool in front: wrong for every class (none starts with a Bool), with all of the
// sample's values still in it.
ArgList withBoolInFront(const ArgList& args)
{
    // Serialized lists have no header around their elements, so joining the bytes of two lists
    // gives the bytes of one longer list. The single Bool becomes index 0 and each element of the
    // sample moves up by one.
    ArgList wrong;
    if (!ArgList::fromByteArray(argsOf(true).toByteArray() + args.toByteArray(), &wrong))
        qFatal("a Bool in front of a well-formed list is a well-formed list");
    return wrong;
}

// Passes on an empty capture, so callers compare the texts themselves. QCOMPARE returns only from
// this helper: a mismatch marks the test as failed, but the caller carries on with its next line.
void checkCriticalDefault(const LogCapture& capture)
{
    for (const LogCapture::Line& line : capture.lines()) {
        QCOMPARE(line.type, QtCriticalMsg);
        QCOMPARE(line.category, QString("default"));
    }
}

// A request that can claim any type number, so the error-response factory can be asked about types
// whose own request class would need real arguments, and about types that are not requests at all.
class StrayRequest : public Request
{
public:
    StrayRequest(NetworkMessageType type, int requestId) : Request(type, requestId) {}
    // With no arguments to offer, the responses expected in these tests depend on the type and the
    // request id alone.
    ArgList toArgs() const override { return ArgList(); }
    QString toString() const override { return "StrayRequest"; }
};

// The first two bytes of a compressed envelope. It is the number 0x7f00 with the low byte first,
// the same number a client lists among its supported types in the handshake to show that it can
// read compression.
const QByteArray kMark = hex("007f");
// How a response without an error prints its second entry. The expected texts below join it in
// after the request id.
const QString kNoError = "m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]";
}

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the rows for the
// slot without that ending, which then runs once per row. The class has Q_OBJECT in a .cpp file,
// so the .moc include at the end is needed to build it.
class tst_MessageCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRegisteredClassHasASample()
    {
        QSet<int> sampled;
        for (const Sample& sample : allSamples()) {
            const int type = sample.message->type().intValue();
            // Two samples of one type would also give two rows of the same name in sample_data.
            QVERIFY2(!sampled.contains(type), qPrintable(sample.message->type().name()));
            sampled.insert(type);
        }
        const QSet<int> registered = registeredTypes();
        // Looks for missing samples one at a time so that the failure names the type. After this
        // loop only a sample whose class isn't registered can make the two sets differ.
        for (int type : registered)
            QVERIFY2(sampled.contains(type), qPrintable("no sample for " + NetworkMessageType::fromInt(type).name()));
        QCOMPARE(sampled, registered);
    }

    void sample_data()
    {
        // A row holds just the position in the list, and sample() builds the list again to fetch
        // the entry. allSamples() therefore has to return the same samples in the same order on
        // each call.
        QTest::addColumn<int>("index");
        const QList<Sample> list = allSamples();
        for (int i = 0; i < list.size(); ++i)
            QTest::newRow(qPrintable(list[i].message->type().name())) << i;
    }

    void sample()
    {
        QFETCH(int, index);
        // This has to be a copy: the list is a temporary that is gone at the end of the statement,
        // and a reference into it would dangle.
        const Sample sample = allSamples().at(index);
        const NetworkMessage& message = *sample.message;
        const NetworkMessageType type = message.type();
        // The const lookup returns a copy, and binding it to a const reference keeps that copy
        // alive to the end of the test.
        const ClassOps& ops = classOps()[type.intValue()];
        const ArgList args = message.toArgs();

        // Type and kind.
        QVERIFY(!message.isNull());
        QVERIFY(type.kind() != NetworkMessageKind::None);
        // Ties the class to its table entry in both directions. A type that is neither a request
        // nor a response must answer false here and on the next line.
        QCOMPARE(message.isRequest(), type.kind() == NetworkMessageKind::Request);
        QCOMPARE(message.isResponse(), type.kind() == NetworkMessageKind::Response);

        // The null message.
        const std::unique_ptr<NetworkMessage> null = ops.makeNull();
        QCOMPARE(null->type(), type);
        QVERIFY(null->isNull());
        // A response's base text "Response[Null]" leads its entries; the others print "X[Null]" alone.
        // The basic-permission events have no null entry: a null one shows its (all Inherited) values.
        // A sample may pin a null text of its own (classes whose Part prints "isNull()" in full).
        if (!sample.nullText.isEmpty())
            QCOMPARE(null->toString(), sample.nullText);
        else if (message.isResponse())
            QVERIFY(null->toString().startsWith(type.name() + "[Null"));
        else if (type == NetworkMessageType::BasicGlobalPermissionsChangedEvent
                 || type == NetworkMessageType::BasicPublicRoomPermissionsChangedEvent
                 || type == NetworkMessageType::BasicPrivateRoomPermissionsChangedEvent)
            QVERIFY(null->toString().startsWith(type.name() + "[m_basic"));
        // Two requests print "isNull()" as an ordinary first entry.
        else if (!null->toString().startsWith(type.name() + "[isNull()=true, "))
            QCOMPARE(null->toString(), type.name() + "[Null]");
        // The null flag may show as "[Null]" or "isNull()", but its member name must not appear in
        // the text.
        QVERIFY(!message.toString().contains("m_isNull"));
        QVERIFY(message.toString().startsWith(type.name() + "["));

        // One capture at a time: a second one would hand each line back to the first.
        std::optional<LogCapture> capture(std::in_place);
        // toArgs, then fromArgs: the same list and text.
        const std::unique_ptr<NetworkMessage> parsed = ops.fromArgs(args);
        QVERIFY(!parsed->isNull());
        // typeid of a dereferenced pointer to a polymorphic class gives the class of the object
        // itself, so a parser that returned a base class or a sibling with equal arguments would
        // fail here.
        QCOMPARE(typeid(*parsed), typeid(message));
        QCOMPARE(parsed->toArgs(), args);
        QCOMPARE(parsed->toString(), message.toString());

        // Both envelope forms; the mark exactly where the type allows it and the list is long.
        for (bool compressed : {false, true}) {
            const QByteArray envelope = message.toByteArray(compressed);
            // All three conditions must hold for the mark. A list of 256 bytes stays plain even
            // when compression is asked for and allowed; one of 257 bytes gets the mark. Without
            // the mark the envelope starts with its type number.
            QCOMPARE(envelope.startsWith(kMark), compressed && type.isArgsCompressionAllowed() && args.toByteArray().size() > 256);
            // createFromByteArray hands over a raw pointer that the caller owns. It gets no hint
            // about the form and has to recognise compression from the envelope alone.
            const std::unique_ptr<NetworkMessage> read(NetworkMessage::createFromByteArray(envelope));
            QVERIFY(read);
            QCOMPARE(typeid(*read), typeid(message));
            QCOMPARE(read->toArgs(), args);
            QCOMPARE(read->toString(), message.toString());
            // Checked in both passes, so these bytes must be absent from the plain form as well as
            // from the one written with compression requested.
            for (const QByteArray& forbidden : sample.notInEnvelope)
                QVERIFY(!envelope.contains(forbidden));
        }

        // The heap copy.
        const std::unique_ptr<NetworkMessage> clone(message.clone());
        QVERIFY(clone);
        // A clone() inherited from a base class would copy only the base part; the type comparison
        // catches that.
        QCOMPARE(typeid(*clone), typeid(message));
        QCOMPARE(clone->toArgs(), args);
        QCOMPARE(clone->toString(), message.toString());

        // An element beyond the full list is ignored.
        if (!sample.readsToTheEnd) {
            // Newer peers may append elements, so a parser takes what it knows and leaves the
            // rest. A logout request read from an Int32 and the text "extra" writes back only the
            // Int32. Classes that read to the end of the list are left out, because for them an
            // added element has a meaning.
            ArgList longer = args;
            longer.append(QString("extra"));
            QCOMPARE(ops.fromArgs(longer)->toArgs(), args);
        }
        // Covers everything since the capture began: parsing, both envelopes, the clone and the
        // longer list. Well-formed input must not log.
        QVERIFY(capture->texts().isEmpty());
        // The optional exists so that the capture can end here, in the middle of the function. The
        // block below does the same for emptyCapture, which has to be gone before wrongCapture
        // starts.
        capture.reset();

        // The empty list.
        {
            LogCapture emptyCapture;
            const std::unique_ptr<NetworkMessage> fromEmpty = ops.fromArgs(ArgList());
            // Some classes accept an empty list and fall back to defaults, as the crash request
            // does in the parsing table, so the sample states which outcome is right and what is
            // logged.
            QCOMPARE(fromEmpty->isNull(), sample.emptyListIsNull);
            QCOMPARE(emptyCapture.texts(), sample.emptyListLog);
            checkCriticalDefault(emptyCapture);
        }

        // Secrets: exactly the marked types have them, and they show nowhere.
        QCOMPARE(!sample.secrets.isEmpty(), type.hasSecretArgs());
        const ArgList wrong = withBoolInFront(args);
        LogCapture wrongCapture;
        // The list must be rejected, except by classes that accept even an empty list; those may
        // read this one too and fall back to defaults.
        QVERIFY(ops.fromArgs(wrong)->isNull() || !sample.emptyListIsNull);
        const QString wrongLine = wrongCapture.texts().join(u'\n');
        // Marked types log the shape of the list instead of its values. A login request for "ann"
        // with a 28-character password and the token "tok" gives ArgList[Bool, Int32, String(3),
        // String(28), Int8, String(3), Bool].
        if (type.hasSecretArgs())
            QCOMPARE(wrongLine, "Wrong args: \"" + client_server_protocol::argListShape(wrong) + "\"");
        for (const QString& secret : sample.secrets) {
            // Each text contains the empty string, so an empty secret would fail the checks below
            // with a message that names nothing.
            QVERIFY(!secret.isEmpty());
            // Ignoring case also finds a secret that was printed as hex digits of the other case.
            QVERIFY2(!message.toString().contains(secret, Qt::CaseInsensitive), qPrintable(secret));
            QVERIFY2(!wrongLine.contains(secret, Qt::CaseInsensitive), qPrintable(secret));
        }
    }

    // Where a response's error travels is the catalogue's NoWireError trait: off the wire, a parsed
    // response holds NoError whatever was built; on it, the error comes back whole at index 1.
    void responsesCarryTheirErrorExactlyWhereTheTableSays()
    {
        const ResponseError error(ResponseErrorCode::ServerError, "Storage is down");
        int responses = 0;
        for (const ClassCase& c : registeredClasses()) {
            if (c.isResponseClass) {
                ++responses;
                const NetworkMessageType type = c.type;
                // The text of the error is distinctive, and the request id 31 is not a default, so
                // a field that was dropped or reset in parsing shows up as a difference.
                const std::unique_ptr<NetworkMessage> built = c.makeFailed(31, error);
                const ArgList args = built->toArgs();
                const std::unique_ptr<NetworkMessage> parsedMessage = c.fromArgs(args);
                // The cast relies on isResponseClass. The reference points into parsedMessage,
                // which has to outlive it.
                const Response& parsed = static_cast<const Response&>(*parsedMessage);
                QVERIFY2(!parsed.isNull(), qPrintable(type.name()));
                QCOMPARE(parsed.requestId(), 31);
                QByteArray atIndex1;
                // read() fails when index 1 is missing or isn't a byte array, and the comparison
                // then isn't reached. Finding some byte array there isn't enough: it could be
                // another field, such as a key or an id.
                const bool hasErrorBytes = args.read(1, &atIndex1) && atIndex1 == error.toByteArray();
                // With two booleans, != means that exactly one is true: either the error bytes are
                // in the list or the table says that the error stays off the wire.
                QVERIFY2(hasErrorBytes != type.isErrorOffTheWire(), qPrintable(type.name()));
                QCOMPARE(parsed.error(), type.isErrorOffTheWire() ? ResponseError() : error);
                // The message that was built keeps its error and prints it, even when its argument
                // list leaves the error out.
                QVERIFY(built->toString().contains("m_errorText=Storage is down"));
            }
        }
        // Without a lower bound the test would pass if the loop found no response classes at all.
        QVERIFY(responses >= 6);
    }

    // The error-response factory's forms, with the defaults of each response.
    void errorResponses_data()
    {
        QTest::addColumn<int>("requestType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("args");
        const QString denied = "m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=denied]";
        // The missing redirect address is still written, as an empty host and port 0, so the list
        // keeps its full eight elements and later fields stay at their indexes.
        QTest::newRow("HandshakeRequest")
            << 1
            << "HandshakeResponse[m_requestId=5, " + denied
                   + ", m_minProtocolVersionSupportedByServer=0, m_maxProtocolVersionSupportedByServer=0, "
                     "m_redirectHostPort=HostPort[Null], QString(m_korvelServerId.toHex())=, "
                     "m_networkMessageTypesSupportedByServer={}]"
            << argsOf(qint32(5), ResponseError("denied").toByteArray(), qint16(0), qint16(0), QString(), quint16(0),
                      QByteArray(), QList<qint16>())
                   .toByteArray();
        // The error appears in the text but not in the arguments: the list is the request id and
        // two zero timestamps. A client that gets this cannot tell from the list that the ping was
        // denied.
        QTest::newRow("PingRequest") << 3
                                     << "PingResponse[m_requestId=5, " + denied
                                            + ", m_clientTimestampUtcInMillis=0, m_serverTimestampUtcInMillis=0]"
                                     << argsOf(qint32(5), qint64(0), qint64(0)).toByteArray();
        // The reason "denied" stays on the server side here too. What reaches the client of a
        // failed login is the status UnknownError, with an empty session id, user id 0 and false.
        QTest::newRow("LoginRequest") << 7
                                      << "LoginResponse[m_requestId=5, " + denied
                                             + ", m_status.name()=UnknownError, m_userSessionId=0, m_userId=0, "
                                               "m_isCloudModeEnabled=false]"
                                      << hex("0605000000020318000000000800000000000000000100");
        // As with the login response, the status alone reports the failure; 3 is
        // StatusUnknownError.
        QTest::newRow("InitConnectionRequest") << 78 << "InitConnectionResponse[m_requestId=5, " + denied + ", m_status=3]"
                                               << hex("06050000000203");
        QTest::newRow("SimulateServerCrashRequest")
            << 157 << "SimulateServerCrashResponse[m_requestId=5, " + denied + "]"
            << argsOf(qint32(5), ResponseError("denied").toByteArray()).toByteArray();
        QTest::newRow("LogoutRequest") << 159 << "LogoutResponse[m_requestId=5, " + denied + "]"
                                       << argsOf(qint32(5), ResponseError("denied").toByteArray()).toByteArray();
    }

    void errorResponses()
    {
        QFETCH(int, requestType);
        QFETCH(QString, text);
        QFETCH(QByteArray, args);
        // Only the type picks the response class. The id 5 must come back as the response's
        // request id, since that is how the answer is matched to its request.
        const StrayRequest request(NetworkMessageType::fromInt(requestType), 5);
        const QSharedPointer<Response> response = NetworkMessage::createErrorResponse(request, ResponseError("denied"));
        QVERIFY(response);
        QCOMPARE(response->toString(), text);
        QCOMPARE(response->toArgs().toByteArray(), args);
    }

    // Exactly the request types of the error-response list whose response has joined get one.
    void errorResponsesForExactlyTheListedRegisteredTypes()
    {
        // The numbers of the request types that the factory answers. Some may have a response
        // class that isn't registered yet; when that class joins the catalogue, the factory must
        // start to return it or this test fails.
        const QSet<int> listed{1, 3, 7, 9, 74, 78, 137, 157, 159, 172, 174, 176, 178, 180, 182, 184, 186, 188, 190, 192,
                               194, 198, 200, 202, 210, 214, 216, 218, 223, 225, 227, 229, 232, 234, 238, 241, 245, 248, 251, 254,
                               259, 261, 264, 266, 268, 270, 272, 274, 276, 278, 280, 282, 284, 288, 295, 298, 300, 302, 308, 372};
        const QSet<int> registered = registeredTypes();
        // Goes through all types, including events and responses, for which the factory must
        // return a null pointer.
        for (NetworkMessageType type : NetworkMessageType::allValues()) {
            // Both halves are needed. Type 1 is listed, so it counts as expected once its response
            // type, 2, is registered; a registered response to an unlisted request must not get an
            // error form.
            const bool expected = listed.contains(type.intValue()) && registered.contains(type.responseType().intValue());
            LogCapture capture;
            const QSharedPointer<Response> response
                = NetworkMessage::createErrorResponse(StrayRequest(type, 8), ResponseError("denied"));
            QVERIFY2(bool(response) == expected, qPrintable(type.name()));
            if (expected)
                QCOMPARE(response->type(), type.responseType());
        }
    }

    // Exact bytes where a client depends on them.
    void exactBytes_data()
    {
        // Qt Test stores column values in a QVariant, which copies them, so the message is held by
        // a shared pointer and not a unique one.
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::addColumn<QByteArray>("envelope");
        QTest::addColumn<QString>("text");
        // An envelope is the type number in two bytes, low byte first, followed by the argument
        // list: 160 is written as a0 00. A response without an error still writes its error
        // element, as an empty byte array, so index 1 is never skipped for this class.
        QTest::newRow("LogoutResponse(5)") << std::shared_ptr<NetworkMessage>(new LogoutResponse(5))
                                           << hex("a00006050000001800000000") << "LogoutResponse[m_requestId=5, " + kNoError + "]";
        QTest::newRow("LogoutRequest(5)") << std::shared_ptr<NetworkMessage>(new LogoutRequest(5)) << hex("9f000605000000")
                                          << "LogoutRequest[requestId()=5]";
        // The text "refused" appears in the log text but not in the bytes, which say only
        // UnknownError. These are the same defaults that the factory gives for LoginRequest.
        QTest::newRow("LoginResponse(9, error)")
            << std::shared_ptr<NetworkMessage>(new LoginResponse(9, ResponseError("refused")))
            << hex("0800") + hex("0609000000020318000000000800000000000000000100")
            << "LoginResponse[m_requestId=9, m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=refused], "
               "m_status.name()=UnknownError, m_userSessionId=0, m_userId=0, m_isCloudModeEnabled=false]";
        QTest::newRow("LoginResponse success")
            << std::shared_ptr<NetworkMessage>(new LoginResponse(9, LoginResponseStatus::Success, kSessionId, 77, true))
            << hex("0800") + argsOf(qint32(9), qint8(0), kSessionId, qint64(77), true).toByteArray()
            << "LoginResponse[m_requestId=9, " + kNoError
                   + ", m_status.name()=Success, m_userSessionId=32, m_userId=77, m_isCloudModeEnabled=true]";
        // An empty list adds no bytes, so the whole envelope is the type number 69. The false
        // passed to the constructor shows in neither the bytes nor the text.
        QTest::newRow("DataSyncRequiredEvent") << std::shared_ptr<NetworkMessage>(new DataSyncRequiredEvent(false))
                                               << hex("4500") << "DataSyncRequiredEvent[]";
        QTest::newRow("InitConnectionResponse")
            << std::shared_ptr<NetworkMessage>(new InitConnectionResponse(4, InitConnectionResponse::Status::StatusSuccess))
            << hex("0600") + hex("06040000000200") << "InitConnectionResponse[m_requestId=4, " + kNoError + ", m_status=0]";
        // The key travels in full, but the text gives only its size, so a logged event does not
        // reveal it.
        QTest::newRow("UdpCryptKeyChangedEvent")
            << std::shared_ptr<NetworkMessage>(new UdpCryptKeyChangedEvent(longBytes('k', 32)))
            << hex("9900") + argsOf(longBytes('k', 32)).toByteArray() << "UdpCryptKeyChangedEvent[m_udpCryptKey.size()=32]";
        // The text leaves out the password altogether and gives the device token by its length,
        // while the envelope carries both.
        QTest::newRow("LoginRequest")
            << std::shared_ptr<NetworkMessage>(new LoginRequest(3, "ann", kPassword, ClientType::Android, "tok", true))
            << hex("0700") + argsOf(qint32(3), QString("ann"), kPassword, qint8(4), QString("tok"), true).toByteArray()
            << "LoginRequest[requestId()=3, m_userName=ann, m_clientType.name()=Android, m_clientDeviceToken.size()=3, "
               "m_isClientSignedByProductionCertificate=true]";
    }

    void exactBytes()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(QByteArray, envelope);
        QFETCH(QString, text);
        // Compression is requested in each row, yet the expected bytes start with the type and not
        // the mark, because these lists are far below the 257 bytes at which it begins.
        QCOMPARE(message->toByteArray(true), envelope);
        QCOMPARE(message->toString(), text);
        const std::unique_ptr<NetworkMessage> read(NetworkMessage::createFromByteArray(envelope));
        QVERIFY(read);
        // The lists are compared and not the texts, because a login response that was built with
        // an error reads back with NoError and so prints differently.
        QCOMPARE(read->toArgs(), message->toArgs());
    }

    void responseErrorBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("log");
        const QString commonEmpty = "ResponseError[m_errorCode.name()=CommonError, m_errorText=]";
        QTest::newRow("CommonError x") << hex("02011a0100000078") << "ResponseError[m_errorCode.name()=CommonError, m_errorText=x]"
                                       << QStringList();
        // No bytes at all is the normal way to write NoError, so it isn't reported as damage.
        QTest::newRow("empty") << QByteArray() << "ResponseError[m_errorCode.name()=NoError, m_errorText=]" << QStringList();
        // An unknown code becomes CommonError and keeps its text. A newer peer's error is still an
        // error, with its explanation intact.
        QTest::newRow("code 7") << argsOf(qint8(7), QString("t")).toByteArray()
                                << "ResponseError[m_errorCode.name()=CommonError, m_errorText=t]"
                                << QStringList{"Unexpected value: 7"};
        QTest::newRow("ServerError, extra element ignored")
            << argsOf(qint8(3), QString("down"), qint64(1)).toByteArray()
            << "ResponseError[m_errorCode.name()=ServerError, m_errorText=down]" << QStringList();
        // Bytes that can't be read as a list become CommonError and not NoError; otherwise a
        // damaged failure would pass for a success.
        QTest::newRow("no ArgList") << hex("02") << commonEmpty << QStringList{"Invalid serializedResponseError"};
        // The text "t" is lost because the code is read first and reading ends there;
        // m_nextIndex=0 in the log marks the spot. The outer quotes are part of the logged line.
        QTest::newRow("text only") << argsOf(QString("t")).toByteArray() << commonEmpty
                                   << QStringList{"\"Wrong args; it=ArgReader[m_args=ArgList[String[t]], m_ownedArgs=nullptr, "
                                                  "m_nextIndex=0, m_errorText=Cannot read qint8 by index 0]\""};
        // Here the code was read, so m_nextIndex is 1, but a list without a text still falls back
        // to the whole default error.
        QTest::newRow("code without text") << argsOf(qint8(1)).toByteArray() << commonEmpty
                                           << QStringList{"\"Wrong args; it=ArgReader[m_args=ArgList[Int8:1], m_ownedArgs=nullptr, "
                                                          "m_nextIndex=1, m_errorText=Cannot read QString by index 1]\""};
    }

    void responseErrorBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QStringList, log);
        LogCapture capture;
        const ResponseError error = ResponseError::fromByteArray(bytes);
        QCOMPARE(error.toString(), text);
        QCOMPARE(capture.texts(), log);
        checkCriticalDefault(capture);
    }

    void noErrorWritesNoText()
    {
        // A text given together with NoError is dropped when writing, so it does not survive a
        // round trip.
        QVERIFY(ResponseError(ResponseErrorCode::NoError, "ignored").toByteArray().isEmpty());
        QCOMPARE(ResponseError::commonError("x").toByteArray(), hex("02011a0100000078"));
    }

    // The deviations and edge cases of the classes, by type and argument list; a null result prints
    // as its class name followed by "[Null]".
    void parsing_data()
    {
        // The type number picks the parser and args are what it gets. The log column is exact as
        // well: an empty list there means that the parser must stay silent.
        QTest::addColumn<int>("type");
        QTest::addColumn<ArgList>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        const QString hostPortNull = "HostPort[Null]";
        // A null response prints its base text "Response[Null]" first, then its own entries.
        const QString nullHandshakeResponse
            = "HandshakeResponse[Null, m_minProtocolVersionSupportedByServer=0, m_maxProtocolVersionSupportedByServer=0, "
              "m_redirectHostPort=HostPort[Null], QString(m_korvelServerId.toHex())=, m_networkMessageTypesSupportedByServer={}]";
        const QString nullPingResponse = "PingResponse[Null, m_clientTimestampUtcInMillis=0, m_serverTimestampUtcInMillis=0]";
        const QString nullLoginResponse
            = "LoginResponse[Null, m_status.name()=UnknownError, m_userSessionId=0, m_userId=0, m_isCloudModeEnabled=false]";
        const QString nullInitConnectionResponse = "InitConnectionResponse[Null, m_status=3]";

        // Everything after the version is optional, so a short list from an older client is
        // accepted and gives a null address and no types.
        QTest::newRow("handshake: id and version only")
            << 1 << argsOf(qint32(1), qint32(21))
            << "HandshakeRequest[requestId()=1, m_clientProtocolVersion=21, m_korvelServerHostPort=HostPort[Null], "
               "m_networkMessageTypesSupportedByClient={}]"
            << none;
        // The parsed types form a sorted set: 7, 32512, 3, 7 becomes 3, 7, 32512. The binary
        // search that looks for the compression mark depends on this order.
        QTest::newRow("handshake: types sorted without repeats")
            << 1 << argsOf(qint32(1), qint32(21), QString("h"), quint16(443), QList<qint16>{7, 0x7f00, 3, 7})
            << "HandshakeRequest[requestId()=1, m_clientProtocolVersion=21, m_korvelServerHostPort=HostPort[m_host=h, "
               "m_port=443], m_networkMessageTypesSupportedByClient={3,7,32512}]"
            << none;
        // The numbers are ordered as signed values, -300 before -2 before 5. Compared as unsigned
        // 16-bit numbers, 5 would come first. The row also shows that a request keeps an empty
        // host with port 0 as an address that is present, not a null one.
        QTest::newRow("handshake: signed order")
            << 1 << argsOf(qint32(1), qint32(21), QString(), quint16(0), QList<qint16>{5, -2, -300})
            << "HandshakeRequest[requestId()=1, m_clientProtocolVersion=21, m_korvelServerHostPort=HostPort[m_host=, "
               "m_port=0], m_networkMessageTypesSupportedByClient={-300,-2,5}]"
            << none;
        // Host and port are optional only as a pair: once index 2 exists, a missing port rejects
        // the whole request.
        QTest::newRow("handshake: host without port")
            << 1 << argsOf(qint32(1), qint32(21), QString("h")) << "HandshakeRequest[Null]"
            << QStringList{"\"Cannot read quint16 by index 3\""};
        // An optional element may be absent, but one that is present with the wrong type makes the
        // message null; it isn't skipped.
        QTest::newRow("handshake: type list of another tag")
            << 1 << argsOf(qint32(1), qint32(21), QString("h"), quint16(1), QList<qint64>{1}) << "HandshakeRequest[Null]"
            << QStringList{"\"Cannot read QList<qint16> by index 4\""};

        const QString handshakeHead = "HandshakeResponse[m_requestId=2, " + kNoError
            + ", m_minProtocolVersionSupportedByServer=20, m_maxProtocolVersionSupportedByServer=21, ";
        // The server id and the type list may be missing. The address may not, as the row without
        // a port shows.
        QTest::newRow("handshake response: without id and types")
            << 2 << argsOf(qint32(2), QByteArray(), qint16(20), qint16(21), QString("relay"), quint16(7000))
            << handshakeHead
                   + "m_redirectHostPort=HostPort[m_host=relay, m_port=7000], QString(m_korvelServerId.toHex())=, "
                     "m_networkMessageTypesSupportedByServer={}]"
            << none;
        // Unlike the request, the response reads an empty host as no redirect and drops the port
        // 7000 with it.
        QTest::newRow("handshake response: empty host")
            << 2 << argsOf(qint32(2), QByteArray(), qint16(20), qint16(21), QString(), quint16(7000), hex("abcd"))
            << handshakeHead + "m_redirectHostPort=" + hostPortNull
                   + ", QString(m_korvelServerId.toHex())=abcd, m_networkMessageTypesSupportedByServer={}]"
            << none;
        // Port 0 means no redirect in the same way, even with the host "relay" given. The later
        // elements are still read from their own indexes.
        QTest::newRow("handshake response: port 0")
            << 2
            << argsOf(qint32(2), QByteArray(), qint16(20), qint16(21), QString("relay"), quint16(0), hex("ab"),
                      QList<qint16>{4, 3})
            << handshakeHead + "m_redirectHostPort=" + hostPortNull
                   + ", QString(m_korvelServerId.toHex())=ab, m_networkMessageTypesSupportedByServer={3,4}]"
            << none;
        QTest::newRow("handshake response: no port")
            << 2 << argsOf(qint32(2), QByteArray(), qint16(20), qint16(21), QString("relay"))
            << nullHandshakeResponse
            << QStringList{"Wrong args: \"ArgList[Int32:2, ByteArray(0)[], Int16:20, Int16:21, String[relay]]\""};

        // A missing round trip time becomes 0, so a ping that doesn't carry it stays valid.
        QTest::newRow("ping: two elements") << 3 << argsOf(qint32(3), qint64(100))
                                            << "PingRequest[requestId()=3, m_clientTimestampUtcInMillis=100, "
                                               "m_previousRoundTripTimeInMillis=0]"
                                            << none;
        // Numbers are not widened: an Int32 where an Int64 belongs rejects the message, even
        // though the value would fit.
        QTest::newRow("ping: round trip as Int32") << 3 << argsOf(qint32(3), qint64(100), qint32(5)) << "PingRequest[Null]"
                                                   << QStringList{"Wrong args: \"ArgList[Int32:3, Int64:100, Int32:5]\""};
        QTest::newRow("ping response: two elements")
            << 4 << argsOf(qint32(3), qint64(100))
            << "PingResponse[m_requestId=3, " + kNoError + ", m_clientTimestampUtcInMillis=100, m_serverTimestampUtcInMillis=0]"
            << none;
        // Ping responses carry no error, so index 1 is already the client's time. A byte array at
        // index 2 is a mistyped server time and nothing else.
        QTest::newRow("ping response: an error where the server time stands")
            << 4 << argsOf(qint32(3), qint64(100), QByteArray())
            << nullPingResponse
            << QStringList{"Wrong args: \"ArgList[Int32:3, Int64:100, ByteArray(0)[]]\""};

        // What a login gets for the elements it leaves out. The certificate flag defaults to true,
        // unlike the other defaults here, which are empty or Unknown.
        const QString loginDefaults = "LoginRequest[requestId()=7, m_userName=ann, m_clientType.name()=Unknown, "
                                      "m_clientDeviceToken.size()=0, m_isClientSignedByProductionCertificate=true]";
        QTest::newRow("login: three elements") << 7 << argsOf(qint32(7), QString("ann"), kPassword) << loginDefaults << none;
        // Client type and token are read only when both are there. With four elements the type 5
        // is therefore dropped without a log line, and Unknown stays.
        QTest::newRow("login: a fourth element alone is ignored")
            << 7 << argsOf(qint32(7), QString("ann"), kPassword, qint8(5)) << loginDefaults << none;
        // With a fifth element present, index 3 is checked and a String fails there. The log shows
        // lengths only, 28 for the password, because the type is marked as having secrets.
        QTest::newRow("login: five elements, index 3 a String")
            << 7 << argsOf(qint32(7), QString("ann"), kPassword, QString("5"), QString()) << "LoginRequest[Null]"
            << QStringList{"Wrong args: \"ArgList[Int32, String(3), String(28), String(1), String(0)]\""};
        // An unknown client type is logged and becomes Unknown, while the other fields are kept. A
        // client of a new kind can still log in.
        QTest::newRow("login: client type 9")
            << 7 << argsOf(qint32(7), QString("ann"), kPassword, qint8(9), QString("tok"), false)
            << "LoginRequest[requestId()=7, m_userName=ann, m_clientType.name()=Unknown, m_clientDeviceToken.size()=3, "
               "m_isClientSignedByProductionCertificate=false]"
            << QStringList{"Unexpected intValue: 9"};
        // An Int8 of 1 doesn't count as true: the flag has to carry the Bool tag.
        QTest::newRow("login: flag not a Bool")
            << 7 << argsOf(qint32(7), QString("ann"), kPassword, qint8(5), QString("tok"), qint8(1)) << "LoginRequest[Null]"
            << QStringList{"Wrong args: \"ArgList[Int32, String(3), String(28), Int8, String(3), Int8]\""};
        QTest::newRow("login: password missing") << 7 << argsOf(qint32(7), QString("ann")) << "LoginRequest[Null]"
                                                 << QStringList{"Wrong args: \"ArgList[Int32, String(3)]\""};

        const QString loginHead = "LoginResponse[m_requestId=8, " + kNoError + ", ";
        // A parsed response without a user id gets -1, while one built from an error holds 0. The
        // two defaults differ, so code must not compare against just one of them.
        QTest::newRow("login response: three elements")
            << 8 << argsOf(qint32(8), qint8(1), QByteArray())
            << loginHead + "m_status.name()=NoSuchUserError, m_userSessionId=0, m_userId=-1, m_isCloudModeEnabled=false]"
            << none;
        QTest::newRow("login response: four elements")
            << 8 << argsOf(qint32(8), qint8(0), kSessionId, qint64(42))
            << loginHead + "m_status.name()=Success, m_userSessionId=32, m_userId=42, m_isCloudModeEnabled=false]" << none;
        // 12 is the first number past the end of the status table, and -1 lies below it. Each
        // becomes UnknownError and the rest of the response is kept.
        for (int status : {12, -1}) {
            QTest::addRow("login response: status %d", status)
                << 8 << argsOf(qint32(8), qint8(status), QByteArray(), qint64(-1), true)
                << loginHead + "m_status.name()=UnknownError, m_userSessionId=0, m_userId=-1, m_isCloudModeEnabled=true]"
                << QStringList{"Unexpected value: " + QString::number(status)};
        }
        QTest::newRow("login response: user id as Int32")
            << 8 << argsOf(qint32(8), qint8(0), kSessionId, qint32(42))
            << nullLoginResponse
            << QStringList{"Wrong args: \"ArgList[Int32, Int8, ByteArray(32), Int32]\""};

        // Numbers outside the known ones end as status 3, StatusUnknownError, with a log line. The
        // response isn't null, so the caller still sees which request it answers.
        for (int status : {2, -1}) {
            QTest::addRow("init connection response: status %d", status)
                << 6 << argsOf(qint32(4), qint8(status)) << "InitConnectionResponse[m_requestId=4, " + kNoError + ", m_status=3]"
                << QStringList{"Unexpected statusValue: " + QString::number(status)};
        }
        QTest::newRow("init connection response: status missing") << 6 << argsOf(qint32(4))
            << nullInitConnectionResponse
                                                                   << QStringList{"Wrong args: \"ArgList[Int32:4]\""};
        // The parser accepts an empty session id; a handler that needs a real one has to check its
        // length.
        QTest::newRow("init connection: empty session id") << 78 << argsOf(qint32(5), QByteArray())
                                                           << "InitConnectionRequest[requestId()=5, m_userSessionId=0]" << none;
        QTest::newRow("init connection: session id as String")
            << 78 << argsOf(qint32(5), QString("5e55104e")) << "InitConnectionRequest[Null]"
            << QStringList{"Wrong args: \"ArgList[Int32, String(8)]\""};

        // This request has no null result from parsing: whatever can't be read falls back to 0,
        // without a log line.
        QTest::newRow("crash: empty list") << 157 << ArgList() << "SimulateServerCrashRequest[requestId()=0, m_crashThreadType=0]"
                                           << none;
        // The request id is read before the bad element, so 4 is kept and only the thread type
        // falls back.
        QTest::newRow("crash: mistyped thread type") << 157 << argsOf(qint32(4), QString("1"))
                                                     << "SimulateServerCrashRequest[requestId()=4, m_crashThreadType=0]" << none;
        // After the first element fails, the rest isn't used either: the thread type stays 0,
        // although the list holds a well-typed 1.
        QTest::newRow("crash: mistyped request id") << 157 << argsOf(qint64(4), qint8(1))
                                                    << "SimulateServerCrashRequest[requestId()=0, m_crashThreadType=0]" << none;
        // The event has no fields and ignores its list, so even mistyped elements give a valid
        // event.
        QTest::newRow("data sync: any list") << 69 << argsOf(qint32(1), QString("x")) << "DataSyncRequiredEvent[]" << none;
        QTest::newRow("server error: no text") << 70 << argsOf(qint32(1)) << "ServerErrorEvent[Null]"
                                               << QStringList{"Wrong args: \"ArgList[Int32:1]\""};
        QTest::newRow("server error") << 70 << argsOf(QString("Unhandled case: 5")) << "ServerErrorEvent[m_explanation=Unhandled case: 5]"
                                      << none;
        QTest::newRow("udp key as String") << 153 << argsOf(QString("k3y")) << "UdpCryptKeyChangedEvent[Null]"
                                           << QStringList{"Wrong args: \"ArgList[String(3)]\""};
        // The list itself is well formed, so the response is valid and its request still gets an
        // answer, as a CommonError without text.
        QTest::newRow("logout response: damaged error bytes")
            << 160 << argsOf(qint32(5), hex("ff"))
            << "LogoutResponse[m_requestId=5, m_error=ResponseError[m_errorCode.name()=CommonError, m_errorText=]]"
            << QStringList{"Invalid serializedResponseError"};
        // Only one line is logged although two things are wrong. The shape of the list is settled
        // before the error bytes are decoded, so the missing port hides the damaged error. The
        // byte ff prints as -1 because bytes are shown signed.
        QTest::newRow("handshake response: damaged error, no port")
            << 2 << argsOf(qint32(2), hex("ff"), qint16(20), qint16(21), QString("relay"))
           
            << nullHandshakeResponse
            << QStringList{"Wrong args: \"ArgList[Int32:2, ByteArray(1)[-1], Int16:20, Int16:21, String[relay]]\""};
        // An empty String isn't an empty byte array: the tag counts even when there is no content.
        QTest::newRow("logout response: error as String") << 160 << argsOf(qint32(5), QString()) << "LogoutResponse[Null]"
                                                          << QStringList{"Wrong args: \"ArgList[Int32:5, String[]]\""};
        // The error element is required for this class. A success writes it empty, so leaving it
        // out is a malformed list and not a success.
        QTest::newRow("logout response: request id only") << 160 << argsOf(qint32(5)) << "LogoutResponse[Null]"
                                                          << QStringList{"Wrong args: \"ArgList[Int32:5]\""};
        QTest::newRow("logout: request id as Int64") << 159 << argsOf(qint64(5)) << "LogoutRequest[Null]"
                                                     << QStringList{"Wrong args: \"ArgList[Int64:5]\""};
    }

    void parsing()
    {
        QFETCH(int, type);
        QFETCH(ArgList, args);
        QFETCH(QString, text);
        QFETCH(QStringList, log);
        LogCapture capture;
        const std::unique_ptr<NetworkMessage> message = classOps().value(type).fromArgs(args);
        QCOMPARE(message->toString(), text);
        QCOMPARE(capture.texts(), log);
        checkCriticalDefault(capture);
        // A null message has no meaningful list to write again, so the round trip is left to valid
        // ones.
        if (!message->isNull()) {
            // Written again: the full list, which reads back to the same list.
            const std::unique_ptr<NetworkMessage> again = classOps().value(type).fromArgs(message->toArgs());
            // The input may be short, while toArgs writes every field: a ping of 3 and 100 comes
            // back as 3, 100, 0. What must hold is that this full form is stable when it is read
            // and written once more.
            QCOMPARE(again->toArgs(), message->toArgs());
        }
    }

    // The socket worker's lookup: the mark is found by binary search in the parsed, sorted set.
    void handshakeOffersCompressionOnlyWithTheMark()
    {
        const HandshakeRequest with = HandshakeRequest::fromArgs(
            argsOf(qint32(1), qint32(21), QString("h"), quint16(1), QList<qint16>{7, 0x7f00, 3, 7}));
        // The inner parentheses keep the preprocessor from splitting the macro's arguments at the
        // commas between the braces.
        QCOMPARE(with.networkMessageTypesSupportedByClient().values(), (QList<qint16>{3, 7, 0x7f00}));
        QVERIFY(with.networkMessageTypesSupportedByClient().contains(0x7f00));
        const HandshakeRequest without
            = HandshakeRequest::fromArgs(argsOf(qint32(1), qint32(21), QString("h"), quint16(1), QList<qint16>{7, 3, 7}));
        QVERIFY(!without.networkMessageTypesSupportedByClient().contains(0x7f00));
    }

    void loginResponseStatus_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("log");
        // The position is the status number, so the order here is the numbering. The nullptr holds
        // place 7, which has no status, and keeps 8 to 11 in their places.
        const char* names[] = {"Success", "NoSuchUserError", "InvalidPasswordError", "UnknownError",
                               "AccountIsNotActiveError", "DirectoryServerInvalidCredentialsError",
                               "DirectoryServerUnavailableError", nullptr, "DirectoryServerMisconfigurationError",
                               "DirectoryServerDuplicateUsersError", "DirectoryServerUserSearchError",
                               "DirectoryServerUnsupportedUserNameError"};
        for (int number = 0; number < int(std::size(names)); ++number) {
            if (names[number])
                QTest::addRow("%d", number) << number << names[number] << QStringList();
        }
        // 7 is the gap inside the table, and 12 is just past its end. 256 would turn into 0, which
        // is Success, if the number were cut to 8 bits before the check, so the full int has to be
        // tested.
        for (int number : {7, 12, -1, 256})
            QTest::addRow("%d", number) << number << "UnknownError" << QStringList{"Unexpected value: " + QString::number(number)};
    }

    void loginResponseStatus()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(LoginResponseStatus::fromInt(number).name(), name);
        QCOMPARE(capture.texts(), log);
    }

    void enumerationsOutsideTheirTablesAreNamedInDecimal()
    {
        LogCapture capture;
        // The cast makes a value that fromInt would not return, since fromInt turns 7 into
        // UnknownError. name() must cope with it all the same and gives the number as text, with a
        // log line.
        QCOMPARE(LoginResponseStatus(static_cast<LoginResponseStatus::Value>(7)).name(), QString("7"));
        QCOMPARE(InitConnectionResponse::Status(static_cast<InitConnectionResponse::Status::Value>(2)).name(), QString("2"));
        // Only the two bad values above have logged by now; the valid conversions below come after
        // this check.
        QCOMPARE(capture.texts(), (QStringList{"Unexpected m_value: \"7\"", "Unexpected m_value: \"2\""}));
        QCOMPARE(InitConnectionResponse::castToStatus(1), InitConnectionResponse::Status::StatusUserSessionNotFound);
        QCOMPARE(InitConnectionResponse::castToStatus(3).name(), QString("StatusUnknownError"));
    }

    void argListShapes_data()
    {
        QTest::addColumn<ArgList>("args");
        QTest::addColumn<QString>("shape");
        QTest::newRow("empty") << ArgList() << "ArgList[]";
        // A String's length counts UTF-8 bytes: "päss" has four characters, but ä takes two bytes,
        // which gives 5. Types of fixed size show just their name, so the number -5 doesn't
        // appear.
        QTest::newRow("numbers and texts")
            << argsOf(qint32(-5), true, QString("päss"), QByteArray(32, 'k'), 1.5, QSize(2, 3))
            << "ArgList[Int32, Bool, String(5), ByteArray(32), Double, Size]";
        // Lists give their number of elements, so neither the texts nor their lengths show.
        QTest::newRow("lists") << argsOf(QStringList{"secret", "other"}, QList<qint64>{1, 2, 3}, QList<qint16>{})
                               << "ArgList[StringList(2), Int64List(3), Int16List(0)]";
        // A nested list gives its size in bytes and nothing from inside. "inner secret" is 12
        // bytes, and with a one-byte tag and a four-byte length that makes 17.
        QTest::newRow("nested") << argsOf(argsOf(QString("inner secret")), qint8(1)) << "ArgList[ArgList(17), Int8]";
    }

    void argListShapes()
    {
        QFETCH(ArgList, args);
        QFETCH(QString, shape);
        QCOMPARE(client_server_protocol::argListShape(args), shape);
    }

    // Parsers run on the TCP worker threads at once.
    void samplesParseConcurrently()
    {
        // The expected texts are made on this thread before any worker starts, so a worker's
        // result is compared with one made without concurrency.
        const QList<Sample> list = allSamples();
        QList<ArgList> args;
        QStringList texts;
        for (const Sample& sample : list) {
            args.append(sample.message->toArgs());
            texts.append(sample.message->toString());
        }
        // The workers count mismatches instead of using QCOMPARE, whose return on failure would
        // leave only the lambda and not the test.
        std::atomic<int> mismatches{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // The lambda refers to this function's locals, so all threads must be joined before it
            // returns. Four threads with 200 rounds each parse every sample 800 times.
            threads.emplace_back([&] {
                for (int round = 0; round < 200; ++round) {
                    for (int i = 0; i < list.size(); ++i) {
                        const ClassOps& ops = classOps()[list[i].message->type().intValue()];
                        if (ops.fromArgs(args[i])->toString() != texts[i])
                            ++mismatches;
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // Read only after the joins, when the count is final.
        QCOMPARE(mismatches.load(), 0);
    }

    // With KORVEL_FUZZ_SEEDS_DIR set, writes every sample's envelopes and argument list there as
    // seeds of fuzz_message_catalogue.
    void writeFuzzSeeds()
    {
        const QString dir = qEnvironmentVariable("KORVEL_FUZZ_SEEDS_DIR");
        // A variable that is set but empty is treated like one that isn't set, so nothing gets
        // written to the root directory.
        if (dir.isEmpty())
            QSKIP("KORVEL_FUZZ_SEEDS_DIR is not set");
        // mkpath also succeeds when the directory already exists, and opening with WriteOnly
        // truncates, so a second run replaces the earlier seeds.
        QVERIFY(QDir().mkpath(dir));
        for (const Sample& sample : allSamples()) {
            for (bool compressed : {false, true}) {
                // Gives names such as PingRequest-plain and PingRequest-compressed. The second one
                // holds a plain envelope too when the type doesn't allow compression or the list
                // is short. The file is flushed and closed when the object goes out of scope.
                QFile file(dir + "/" + sample.message->type().name() + (compressed ? "-compressed" : "-plain"));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(sample.message->toByteArray(compressed));
            }
            // The bare list, without the type number in front, as input for parsing arguments
            // directly.
            QFile args(dir + "/" + sample.message->type().name() + "-args");
            QVERIFY(args.open(QIODevice::WriteOnly));
            args.write(sample.message->toArgs().toByteArray());
        }
    }
};

KORVEL_TEST_CLASS(tst_MessageCatalogue)
#include "tst_messagecatalogue.moc"
