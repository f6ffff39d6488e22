// Where a request ends must be beyond doubt, or a proxy in front of the server and the server read
// different requests from the same bytes: every ambiguous framing is answered with 400 (413 for a
// length no reader could hold) and the connection closes, without the web layer seeing it. Also
// what each response says about the connection, HEAD answers without a body, and a close whose
// peer reads nothing. The reader on a hand-fed device, and the library over real sockets, plain
// and TLS.

#include <test_support/TestMain.h>

#include "FeedDevice.h"
#include "ReaderProbe.h"
#include "TestHttpServer.h"

#include "http_server_core/impl/ServerSocketHandler.h"

#include <QTest>

namespace
{
// A POST whose body holds a second request: read with the wrong length, the second one is served.
const QByteArray kSmuggled = "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n";

struct FramingRow
{
    const char* name;
    QByteArray input;
    int status;
};

// Each input is a request a proxy could frame otherwise than the server, followed by more bytes.
const QList<FramingRow>& refusedRows()
{
    static const QList<FramingRow> rows = {
        {"two Content-Lengths that differ",
         "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nContent-Length: 36\r\n\r\nabcd" + kSmuggled, 400},
        {"Content-Length +2", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: +2\r\n\r\nab" + kSmuggled, 400},
        {"Content-Length -5", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\nabcde", 400},
        {"Content-Length in hexadecimal", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 0x2\r\n\r\nab", 400},
        {"Content-Length list", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2, 2\r\n\r\nab", 400},
        {"Content-Length past 64 bits", "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999\r\n\r\nab", 413},
        {"Transfer-Encoding chunked",
         "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + kSmuggled, 400},
        {"Transfer-Encoding xchunked",
         "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: xchunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + kSmuggled, 400},
        {"Transfer-Encoding with a space before the colon",
         "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding : chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + kSmuggled, 400},
        {"Transfer-Encoding folded onto another line",
         "POST /echo HTTP/1.1\r\nHost: x\r\nX-Pad: 1\r\n Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + kSmuggled, 400},
        {"folded line without a colon", "GET /hello HTTP/1.1\r\nHost: x\r\nX-Long: a\r\n\tb\r\n\r\n", 400},
        {"tab before the colon", "GET /hello HTTP/1.1\r\nHost\t: x\r\n\r\n", 400},
        {"empty field name", "GET /hello HTTP/1.1\r\nHost: x\r\n: y\r\n\r\n", 400},
        {"field name with a slash", "GET /hello HTTP/1.1\r\nHost: x\r\nX/Y: 1\r\n\r\n", 400},
        {"NUL in a header value", QByteArray("GET /hello HTTP/1.1\r\nHost: x\r\nX-A: a") + '\0' + "b\r\n\r\n", 400},
        {"bare CR in a header value", "GET /hello HTTP/1.1\r\nHost: x\r\nX-A: a\rb\r\n\r\n", 400},
        {"no Host", "GET /hello HTTP/1.1\r\n\r\n", 400},
        {"two Hosts", "GET /hello HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", 400},
        {"GET with a body", "GET /hello HTTP/1.1\r\nHost: x\r\nContent-Length: 32\r\n\r\n" + kSmuggled, 400},
    };
    return rows;
}
}

class tst_HttpFraming : public QObject
{
    Q_OBJECT
private:
    TestHttpServers m_servers;

    TestHttpServer& server(bool tls) { return m_servers.server(tls); }
    const TestCertificates* certificatesFor(bool tls) const { return m_servers.certificatesFor(tls); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_servers.start());
        // The refused cases wait for the close.
        for (bool tls : {false, true})
            server(tls).http().setRefusalLinger(std::chrono::milliseconds(50));
    }

    // The reader alone: the refused request is published as a refusal, and nothing after it.
    void readerRefusesAmbiguousFraming_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        for (const FramingRow& row : refusedRows())
            QTest::newRow(row.name) << row.input << row.status;
        // What a proxy cannot read otherwise is served.
        const QList<std::pair<const char*, QByteArray>> served = {
            {"HTTP/1.0 without Host", "GET /a HTTP/1.0\r\n\r\n"},
            {"two equal Content-Lengths", "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nab"},
            {"white space around the length", "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: \t2 \r\n\r\nab"},
            {"GET with Content-Length 0", "GET /a HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"},
            {"tab and obs-text inside a value", "GET /a HTTP/1.1\r\nHOST: x\r\nX-A: a\tb\xe9\r\n\r\n"},
            {"token characters in a name", "GET /a HTTP/1.1\r\nHost: x\r\nX!#$%&'*+-.^_`|~9: 1\r\n\r\n"},
        };
        for (const auto& [name, input] : served)
            QTest::newRow(name) << input << 0;
    }
    void readerRefusesAmbiguousFraming()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        FeedDevice device;
        ReaderProbe probe(&device);
        device.append(input);
        QTest::qWait(20);
        QCOMPARE(probe.errors, 0);
        QCOMPARE(probe.requests.size(), size_t(1));
        const HttpRequest& request = *probe.requests[0];
        QCOMPARE(request.refusalStatusCode(), status);
        if (status == 0) {
            QCOMPARE(request.path(), "/a");
            return;
        }
        QVERIFY(!request.refusalText().isEmpty());
        QVERIFY(request.messageBody().isEmpty());
        // Whatever follows is dropped, not read as the next request.
        device.append(kSmuggled);
        QTest::qWait(20);
        QCOMPARE(probe.requests.size(), size_t(1));
        QCOMPARE(device.bytesAvailable(), 0);
    }

    void refusedOverSockets_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        for (const FramingRow& framing : refusedRows())
            addTransportRows(framing.name, [framing](QTestData& row) { row << framing.input << framing.status; });
    }
    void refusedOverSockets()
    {
        QFETCH(bool, tls);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        const int before = server(tls).requestCount();
        RawClient client(certificatesFor(tls));
        QVERIFY(client.connectTo(server(tls).port()));
        client.send(input);
        QVERIFY(client.waitForClose());
        QVERIFY2(client.received.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), client.received.constData());
        QCOMPARE(headerValue(client.received, "Connection"), QByteArray("close"));
        QCOMPARE(client.responses().size(), 1);
        QCOMPARE(server(tls).requestCount(), before);
    }

    // The header block a GET would get, and not one byte of the body; the connection goes on.
    void headAnswersCarryNoBody_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("head");
        addTransportRows("bytes", [](QTestData& row) {
            row << QByteArray("/hello")
                << QByteArray("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\n");
        });
        addTransportRows("file", [](QTestData& row) {
            row << QByteArray("/file")
                << QByteArray("HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Type: application/octet-stream\r\n"
                              "ETag: @etag\r\nContent-Length: 10\r\nAccept-Ranges: bytes\r\n\r\n");
        });
        addTransportRows("status without a body", [](QTestData& row) {
            row << QByteArray("/nothing") << QByteArray("HTTP/1.1 404 Not Found\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n");
        });
    }
    void headAnswersCarryNoBody()
    {
        QFETCH(bool, tls);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, head);
        RawClient client(certificatesFor(tls));
        QVERIFY(client.connectTo(server(tls).port()));
        client.send("GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n");
        QVERIFY(client.waitForResponses(1));
        const QByteArray get = client.received;
        head.replace("@etag", headerValue(get, "ETag"));
        QCOMPARE(get.left(get.indexOf("\r\n\r\n") + 4), head);
        client.received.clear();
        client.send("HEAD " + path + " HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\nGET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY(client.waitForClose());
        QCOMPARE(client.received,
                 head + "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello");
    }

    // Closing after a response, the response says so; kept open, it says that.
    void connectionHeaderSaysWhatFollows_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QByteArray>("connection");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("staysOpen");
        addTransportRows("no Connection header", [](QTestData& row) { row << QByteArray() << QByteArray("close") << false; });
        addTransportRows("close", [](QTestData& row) { row << QByteArray("close") << QByteArray("close") << false; });
        addTransportRows("keep-alive", [](QTestData& row) { row << QByteArray("Keep-Alive") << QByteArray("keep-alive") << true; });
        addTransportRows("Upgrade, keep-alive", [](QTestData& row) {
            row << QByteArray("Upgrade, keep-alive") << QByteArray("keep-alive") << true;
        });
    }
    void connectionHeaderSaysWhatFollows()
    {
        QFETCH(bool, tls);
        QFETCH(QByteArray, connection);
        QFETCH(QByteArray, answer);
        QFETCH(bool, staysOpen);
        RawClient client(certificatesFor(tls));
        QVERIFY(client.connectTo(server(tls).port()));
        const QByteArray header = connection.isEmpty() ? QByteArray() : "Connection: " + connection + "\r\n";
        client.send("GET /hello HTTP/1.1\r\nHost: x\r\n" + header + "\r\n");
        QVERIFY(client.waitForResponses(1));
        QCOMPARE(headerValue(client.received, "Connection"), answer);
        if (!staysOpen) {
            QVERIFY(client.waitForClose());
            return;
        }
        client.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY(client.waitForClose());
        QCOMPARE(client.responses().size(), 2);
        QCOMPARE(headerValue(client.responses().at(1), "Connection"), QByteArray("close"));
    }

    // The orderly close waits for the bytes still queued to leave; a peer that takes none of them
    // does not hold the connection beyond the close's grace.
    void closeWhosePeerReadsNothingIsCutOff()
    {
        TestHttpServer shortServer;
        shortServer.http().setReadTimeout(std::chrono::milliseconds(200));
        QVERIFY(shortServer.listen());
        QTcpSocket client;
        client.setReadBufferSize(4096);
        client.connectToHost(QHostAddress::LocalHost, shortServer.port());
        QVERIFY(client.waitForConnected(10000));
        QTRY_VERIFY(shortServer.lastAccepted());
        const QPointer<QTcpSocket> accepted = shortServer.lastAccepted();
        QTest::ignoreMessage(QtCriticalMsg, "HttpRequestStreamReader error occurred.");
        QTest::ignoreMessage(QtWarningMsg, "HTTP request not complete within the read time-out.");
        // The started second request closes the connection at its read time-out, while most of
        // the first answer still waits to be sent.
        client.write("GET /large HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\nGET /hello HTTP/1.1\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(!accepted, http_server_core_impl::ServerSocketHandler::kCloseGraceMs + 20000);
    }
};

KORVEL_TEST_CLASS(tst_HttpFraming)
#include "tst_httpframing.moc"
