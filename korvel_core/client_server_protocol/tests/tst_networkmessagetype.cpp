/*
 * Pins the catalogue of network message types to fixed numbers, names, kinds and flags, so a
 * change to any of them shows up as a failed comparison. Most tests walk
 * NetworkMessageType::allValues() and compare totals or whole number lists; the conversion tests
 * also capture the log, because an unknown number is reported there and not by an exception. The
 * totals depend on each other: the six kind counts add up to 294, the catalogue size, so a new
 * type has to be entered in several tests at once. Qt Test runs each private slot as a separate
 * test, and the slots share no state.
 */
#include <test_support/TestMain.h>

#include <test_support/LogCapture.h>

#include <client_server_protocol/src/NetworkMessageType.h>

#include <QTest>

using client_server_protocol::NetworkMessageKind;
using client_server_protocol::NetworkMessageType;

namespace
{
// Turns types into plain numbers in the order given, so that a failed comparison of lists shows
// integers.
QList<int> numbersOf(const QList<NetworkMessageType>& types)
{
    QList<int> numbers;
    for (NetworkMessageType type : types)
        numbers.append(type.intValue());
    return numbers;
}

// Collects the numbers of the catalogue entries that satisfy the predicate, in catalogue order.
// The expected lists below are therefore written in ascending order; QCOMPARE on lists is
// sensitive to order as well as content.
template <typename Predicate>
QList<int> catalogueNumbersWhere(Predicate predicate)
{
    QList<NetworkMessageType> types;
    for (NetworkMessageType type : NetworkMessageType::allValues()) {
        if (predicate(type))
            types.append(type);
    }
    return numbersOf(types);
}

// Gives the word that a type name of this kind must end with. An empty result means that the kind
// has no such word, and kindsFollowTheLastWordOfTheName() then accepts just the two special
// values.
QString kindSuffix(NetworkMessageKind kind)
{
    switch (kind) {
    case NetworkMessageKind::None: return QString();
    case NetworkMessageKind::Request: return "Request";
    case NetworkMessageKind::Response: return "Response";
    case NetworkMessageKind::Event: return "Event";
    case NetworkMessageKind::Broadcast: return "Broadcast";
    case NetworkMessageKind::Command: return "Command";
    }
    // Reached for a value outside the enumerators above; it is treated like None.
    return QString();
}
}

class tst_NetworkMessageType : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allValuesAreTheWholeCatalogueOnce()
    {
        const FlatSet<NetworkMessageType>& values = NetworkMessageType::allValues();
        QCOMPARE(values.size(), 294);
        QCOMPARE(values.values().constFirst(), NetworkMessageType::Unknown);
        QCOMPARE(values.values().constLast(), NetworkMessageType::NetworkMessageWithCompressedArgsDataMark);
        // Equal addresses show that repeated calls return the same set, not a fresh copy, so a
        // reference to it can be kept between calls.
        QCOMPARE(&NetworkMessageType::allValues(), &values);
        // Every value below 378 that is not a gap, and the mark: 293 + 1.
        QCOMPARE(catalogueNumbersWhere([](NetworkMessageType t) { return t.intValue() < 378; }).size(), 293);
    }

    void kindsFollowTheLastWordOfTheName()
    {
        // Counts types per kind while the loop checks the names. A kind that never occurs reads as
        // 0 from value(), so it fails its comparison below instead of being overlooked.
        QMap<NetworkMessageKind, int> counts;
        for (NetworkMessageType type : NetworkMessageType::allValues()) {
            ++counts[type.kind()];
            const QString suffix = kindSuffix(type.kind());
            if (suffix.isEmpty())
                QVERIFY2(type == NetworkMessageType::Unknown
                             || type == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark,
                         qPrintable(type.name()));
            else
                QVERIFY2(type.name().endsWith(suffix), qPrintable(type.name()));
        }
        QCOMPARE(counts.value(NetworkMessageKind::Request), 124);
        QCOMPARE(counts.value(NetworkMessageKind::Response), 124);
        QCOMPARE(counts.value(NetworkMessageKind::Event), 38);
        QCOMPARE(counts.value(NetworkMessageKind::Broadcast), 3);
        QCOMPARE(counts.value(NetworkMessageKind::Command), 3);
        // The two without a kind are Unknown and the compressed arguments mark: 124 + 124 + 38 + 3
        // + 3 + 2 = 294.
        QCOMPARE(counts.value(NetworkMessageKind::None), 2);
    }

    void everyRequestIsAnsweredOneHigherButInitConnection()
    {
        QSet<int> responses;
        for (NetworkMessageType type : NetworkMessageType::allValues()) {
            const NetworkMessageType response = type.responseType();
            // Anything that is not a request, Unknown and the mark included, has Unknown as its
            // response type.
            if (type.kind() != NetworkMessageKind::Request) {
                QCOMPARE(response, NetworkMessageType::Unknown);
                continue;
            }
            QCOMPARE(response.kind(), NetworkMessageKind::Response);
            // "Request" has 7 letters, so HandshakeRequest is cut to "Handshake" and must be
            // answered by HandshakeResponse.
            QCOMPARE(response.name(), type.name().chopped(7) + "Response");
            // The one pair whose numbers are not adjacent: request 78 is answered by 6, where the
            // rule of the other requests would give 79.
            if (type == NetworkMessageType::InitConnectionRequest)
                QCOMPARE(response.intValue(), 6);
            else
                QCOMPARE(response.intValue(), type.intValue() + 1);
            responses.insert(response.intValue());
        }
        // A set drops duplicates, so 124 distinct numbers for 124 requests mean that no two
        // requests share a response. As the catalogue has 124 responses, each of them answers
        // exactly one request.
        QCOMPARE(responses.size(), 124);
    }

    void elevenTypesAreNeverCompressed()
    {
        const QList<int> never{20, 51, 132, 161, 162, 163, 165, 176, 209, 245, 247};
        QCOMPARE(catalogueNumbersWhere([](NetworkMessageType t) { return !t.isArgsCompressionAllowed(); }), never);
        // Samples from the other side: both special values and two ordinary types must allow
        // compression.
        for (NetworkMessageType type : {NetworkMessageType::Unknown, NetworkMessageType::NetworkMessageWithCompressedArgsDataMark,
                                        NetworkMessageType::UserPictureRequest, NetworkMessageType::TransmitSvcVideoFrameResponse})
            QVERIFY2(type.isArgsCompressionAllowed(), qPrintable(type.name()));
    }

    void sixtyRequestTypesHaveErrorResponses()
    {
        // The numbers are those of requests, not of the responses. Compression is a separate
        // matter: 176 and 245 stand both here and in the list of types that are never compressed.
        const QList<int> withErrorResponse{
            1, 3, 7, 9, 74, 78, 137, 157, 159, 172, 174, 176, 178, 180, 182, 184, 186, 188, 190, 192,
            194, 198, 200, 202, 210, 214, 216, 218, 223, 225, 227, 229, 232, 234, 238, 241, 245, 248, 251, 254,
            259, 261, 264, 266, 268, 270, 272, 274, 276, 278, 280, 282, 284, 288, 295, 298, 300, 302, 308, 372};
        QCOMPARE(catalogueNumbersWhere([](NetworkMessageType t) { return t.hasErrorResponse(); }), withErrorResponse);
    }

    // Qt Test calls this before fromInt() and then runs fromInt() once per row. The column names
    // must match those that fromInt() fetches.
    void fromInt_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("log");

        // A row without a log argument expects silence. That is what separates the valid number 0
        // from a rejected one, since both give Unknown.
        auto row = [](const char* tag, int number, int expected, const char* name, QStringList log = {}) {
            QTest::newRow(tag) << number << expected << QString(name) << log;
        };
        row("Unknown", 0, 0, "Unknown");
        row("first", 1, 1, "HandshakeRequest");
        row("InitConnectionRequest", 78, 78, "InitConnectionRequest");
        row("InitConnectionResponse", 6, 6, "InitConnectionResponse");
        row("last", 377, 377, "TextMessagesInRoomResponse");
        row("mark", 0x7f00, 0x7f00, "NetworkMessageWithCompressedArgsDataMark");
        row("gap", 5, 0, "Unknown", {"Unexpected value: 5"});
        row("past the end", 378, 0, "Unknown", {"Unexpected value: 378"});
        row("negative", -1, 0, "Unknown", {"Unexpected value: -1"});
        row("largest 16-bit", 65535, 0, "Unknown", {"Unexpected value: 65535"});
        // 65537 is 0x10001, whose low 16 bits are 1. The row would yield HandshakeRequest if the
        // number were narrowed before it is checked, so it proves that the full int is compared.
        row("wraps to 1 in 16 bits", 65537, 0, "Unknown", {"Unexpected value: 65537"});
        row("mark plus 1", 0x7f01, 0, "Unknown", {"Unexpected value: 32513"});
    }

    void fromInt()
    {
        QFETCH(int, number);
        QFETCH(int, expected);
        QFETCH(QString, name);
        QFETCH(QStringList, log);
        // Must exist before the conversion, or the message logged by fromInt() would be missed.
        LogCapture capture;
        const NetworkMessageType type = NetworkMessageType::fromInt(number);
        QCOMPARE(capture.texts(), log);
        QCOMPARE(int(type.intValue()), expected);
        QCOMPARE(type.name(), name);
        // Runs only for rows that logged something; a rejected number is reported as critical in
        // the default category.
        for (const LogCapture::Line& line : capture.lines()) {
            QCOMPARE(line.type, QtCriticalMsg);
            QCOMPARE(line.category, QString("default"));
        }
    }

    void valueOutsideTheCatalogueIsNamedInDecimal()
    {
        LogCapture capture;
        // The cast bypasses fromInt() and its check, which is the way to obtain a type holding a
        // number outside the catalogue.
        const NetworkMessageType stray(static_cast<NetworkMessageType::Value>(999));
        QCOMPARE(stray.name(), QString("999"));
        // Compared right after name(), before the other getters are called, so the single line
        // belongs to the name lookup. The text differs from that of fromInt() and has the number
        // in quotes.
        QCOMPARE(capture.texts(), QStringList{"Unexpected m_value: \"999\""});
        QCOMPARE(stray.kind(), NetworkMessageKind::None);
        QVERIFY(stray.isArgsCompressionAllowed());
        QVERIFY(!stray.hasErrorResponse());
    }

    void namesAreUniqueAndOrderIsByNumber()
    {
        QSet<QString> names;
        NetworkMessageType previous = NetworkMessageType::Unknown;
        for (NetworkMessageType type : NetworkMessageType::allValues()) {
            names.insert(type.name());
            // The first entry is Unknown itself, which is also the starting value of previous and
            // is not less than itself. From then on each entry must be greater than the one before
            // it, which also excludes duplicate numbers.
            if (type != NetworkMessageType::Unknown)
                QVERIFY(previous < type);
            previous = type;
        }
        QCOMPARE(names.size(), 294);
        // PingRequest is number 3; the hash of a type must equal that of its number as a 64-bit
        // integer.
        QCOMPARE(qHash(NetworkMessageType(NetworkMessageType::PingRequest)), qHash(qint64(3)));
    }
};

KORVEL_TEST_CLASS(tst_NetworkMessageType)
#include "tst_networkmessagetype.moc"
