// The bounds on request bodies over real sockets on 127.0.0.1: room in memory taken as the bytes
// arrive, the admission check that sees the headers before the body, the slowest a body may
// arrive, the spill ledger of multipart bodies, and their framing: a multipart body is its
// Content-Length bytes and no other (what follows the close delimiter inside them is dropped, a
// body that ends before its close delimiter is 400, nothing after them is body), with its count of
// parts and each part's header block bounded (413, no file left behind).

#include <test_support/TestMain.h>

#include "TestHttpServer.h"

#include "http_server_core/HttpRequest.h"
#include "http_server_core/HttpRequestLimits.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <chrono>
#include <functional>

namespace
{
int statusOf(const QByteArray& response)
{
    return response.startsWith("HTTP/1.1 ") ? response.mid(9, 3).toInt() : 0;
}

QByteArray post(const QByteArray& path, qint64 length, const QByteArray& type = "text/plain")
{
    return "POST " + path + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: " + type
           + "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: keep-alive\r\n\r\n";
}

QByteArray multipart(qint64 dataBytes)
{
    return "--b\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f\"\r\n\r\n" + QByteArray(dataBytes, 'd')
           + "\r\n--b--\r\n";
}

const QByteArray kMultipartType = "multipart/form-data; boundary=b";

// Ends the connection once served, whatever came before it.
const QByteArray kLastRequest = "GET /hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

QByteArray part(const QByteArray& name, const QByteArray& data)
{
    return "--b\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + data + "\r\n";
}

// A part whose header block, with the empty line that ends it, is `blockBytes` long.
QByteArray partWithHeaderBlock(qint64 blockBytes)
{
    const QByteArray disposition = "Content-Disposition: form-data; name=\"p\"\r\n";
    const QByteArray padName = "X-Pad: ";
    const qint64 pad = blockBytes - disposition.size() - padName.size() - 4;
    return "--b\r\n" + disposition + padName + QByteArray(pad, 'p') + "\r\n\r\nx\r\n";
}

// A part with `lines` header lines of one letter besides its Content-Disposition.
QByteArray partOfShortHeaderLines(int lines)
{
    return "--b\r\nContent-Disposition: form-data; name=\"s\"\r\n" + QByteArray("a:\r\n").repeated(lines) + "\r\nx\r\n";
}

QList<int> statusesOf(const QList<QByteArray>& responses)
{
    QList<int> statuses;
    for (const QByteArray& response : responses)
        statuses << statusOf(response);
    return statuses;
}
}

class tst_HttpBodyBounds : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tempDir;
    std::unique_ptr<TestHttpServer> m_server;
    HttpRequestLimits* limits() { return m_server->http().requestLimits(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tempDir.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_tempDir.path()));
    }

    void init()
    {
        m_server = std::make_unique<TestHttpServer>();
        // The refused cases wait for the close, which no case times: the linger after a refusal
        // need only outlast the read of its answer.
        m_server->http().setRefusalLinger(std::chrono::milliseconds(200));
        QVERIFY(m_server->listen());
    }

    void cleanup() { m_server.reset(); }

    // A body that trickles holds only what has arrived: a second one that needs most of the bound
    // is read at once.
    void memoryIsTakenAsBytesArrive()
    {
        limits()->setMaxBodyBytesInMemory(1048576);
        RawClient slow;
        QVERIFY(slow.connectTo(m_server->port()));
        slow.send(post("/echo", 900000) + QByteArray(100000, 's'));
        QTRY_COMPARE(limits()->bodyBytesInMemory(), qint64(100000));
        RawClient quick;
        QVERIFY(quick.connectTo(m_server->port()));
        quick.send(post("/echo", 700000) + QByteArray(700000, 'q'));
        QVERIFY(quick.waitForResponses(1));
        QCOMPARE(statusOf(quick.responses().at(0)), 200);
        QVERIFY(quick.responses().at(0).endsWith(QByteArray(700000, 'q')));
        QVERIFY(slow.responses().isEmpty());
    }

    // One address's bodies share a part of the bound: past it the next waits, unread, while the
    // bound as a whole still has room. Two that hold parts of the share and both wait for more
    // would wait on each other: the younger gives up with 503 and the older completes.
    void clientShareMakesItsBodiesWait()
    {
        limits()->setMaxBodyBytesInMemory(4 * 1048576);
        limits()->setMaxBodyBytesInMemoryPerClient(1048576);
        limits()->setBodyGracePeriod(std::chrono::milliseconds(500));
        RawClient first;
        QVERIFY(first.connectTo(m_server->port()));
        first.send(post("/echo", 900000) + QByteArray(600000, 'f'));
        QTRY_COMPARE(limits()->bodyBytesInMemory(), qint64(600000));
        RawClient second;
        QVERIFY(second.connectTo(m_server->port()));
        second.send(post("/echo", 700000) + QByteArray(700000, 's'));
        QTRY_COMPARE(limits()->bodyBytesInMemory(), qint64(1048576));
        QVERIFY(second.responses().isEmpty());
        first.send(QByteArray(300000, 'f'));
        QVERIFY(second.waitForResponses(1));
        QCOMPARE(statusOf(second.responses().at(0)), 503);
        QVERIFY(first.waitForResponses(1));
        QCOMPARE(statusOf(first.responses().at(0)), 200);
        QVERIFY(first.responses().at(0).endsWith(QByteArray(900000, 'f')));
        QTRY_COMPARE(limits()->bodyBytesInMemory(), qint64(0));
    }

    void admissionBeforeTheBody_data()
    {
        QTest::addColumn<int>("refusal");
        QTest::addColumn<int>("status");
        QTest::newRow("refused") << 401 << 401;
        QTest::newRow("admitted") << 0 << 200;
    }

    // The check answers on a later turn: until then the body stays unread, then it is refused
    // unread or read whole, with the check's value on the request.
    void admissionBeforeTheBody()
    {
        QFETCH(int, refusal);
        QFETCH(int, status);
        std::function<void(const HttpRequestLimits::Admission&)> pending;
        QByteArray seenPath;
        limits()->setAdmissionCheck([&](const HttpRequest* head, std::function<void(const HttpRequestLimits::Admission&)> decide) {
            seenPath = head->path().toUtf8();
            pending = std::move(decide);
        });
        QVariant admitted;
        connect(&m_server->http(), &HttpServer::httpRequest, this,
                [&](HttpRequestContext* context) { admitted = context->request()->admission(); });
        RawClient client;
        QVERIFY(client.connectTo(m_server->port()));
        client.send(post("/echo", 4 * 1048576) + QByteArray(4 * 1048576, 'b'));
        QTRY_VERIFY(pending);
        QCOMPARE(seenPath, QByteArray("/echo"));
        QTest::qWait(200);
        QCOMPARE(m_server->requestCount(), 0);
        QCOMPARE(limits()->bodyBytesInMemory(), qint64(0));
        pending({refusal, QStringLiteral("No credentials"), false, QStringLiteral("alice")});
        QVERIFY(client.waitForResponses(1));
        QCOMPARE(statusOf(client.responses().at(0)), status);
        QCOMPARE(m_server->requestCount(), refusal ? 0 : 1);
        QCOMPARE(admitted, refusal ? QVariant() : QVariant(QStringLiteral("alice")));
        disconnect(&m_server->http(), &HttpServer::httpRequest, this, nullptr);
    }

    // A multipart body may be spilled only when its admission says so.
    void multipartNeedsTemporaryFiles()
    {
        limits()->setAdmissionCheck([](const HttpRequest*, std::function<void(const HttpRequestLimits::Admission&)> decide) {
            decide({0, QString(), false, QVariant()});
        });
        RawClient client;
        QVERIFY(client.connectTo(m_server->port()));
        client.send(post("/echo", multipart(10).size(), kMultipartType) + multipart(10));
        QVERIFY(client.waitForResponses(1));
        QCOMPARE(statusOf(client.responses().at(0)), 413);
        QCOMPARE(m_server->requestCount(), 0);
    }

    void slowBodies_data()
    {
        QTest::addColumn<int>("bytesPerStep");
        QTest::addColumn<int>("status");
        QTest::newRow("slower than the rate") << 1 << 408;
        QTest::newRow("at the rate") << 200 << 200;
    }

    // After the grace period, a period that brings fewer than rate × period bytes ends the body.
    void slowBodies()
    {
        QFETCH(int, bytesPerStep);
        QFETCH(int, status);
        limits()->setBodyGracePeriod(std::chrono::milliseconds(400));
        limits()->setMinBodyBytesPerSecond(1000);
        RawClient client;
        QVERIFY(client.connectTo(m_server->port()));
        const int length = 3000;
        client.send(post("/echo", length));
        for (int sent = 0; sent < length && client.responses().isEmpty() && !client.closed; sent += bytesPerStep) {
            client.send(QByteArray(qMin(bytesPerStep, length - sent), 'r'));
            QTest::qWait(100);
        }
        QVERIFY(client.waitForResponses(1));
        QCOMPARE(statusOf(client.responses().at(0)), status);
    }

    void spillLedger_data()
    {
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<qint64>("maxBytesPerClient");
        QTest::addColumn<qint64>("dataBytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("reserveBytes");
        QTest::addColumn<int>("reservePercent");
        QTest::newRow("at the total") << qint64(100000) << qint64(200000) << qint64(100000) << 200 << qint64(0) << 0;
        QTest::newRow("just past the total") << qint64(100000) << qint64(200000) << qint64(100001) << 507 << qint64(0) << 0;
        QTest::newRow("just past the client's share")
            << qint64(200000) << qint64(100000) << qint64(100001) << 413 << qint64(0) << 0;
        // Whatever the ledger allows, the file system keeps its reserve.
        QTest::newRow("within the bounds, the reserve a share of the whole file system")
            << qint64(200000) << qint64(200000) << qint64(1000) << 507 << qint64(0) << 100;
        QTest::newRow("within the bounds, the reserve more than the file system holds")
            << qint64(200000) << qint64(200000) << qint64(1000) << 507 << (qint64(1) << 60) << 0;
        QTest::newRow("within the bounds and the reserve") << qint64(200000) << qint64(200000) << qint64(100000) << 200
                                                           << qint64(1048576) << 1;
    }

    // The part's bytes are charged as they are written and given back with the file.
    void spillLedger()
    {
        QFETCH(qint64, maxBytes);
        QFETCH(qint64, maxBytesPerClient);
        QFETCH(qint64, dataBytes);
        QFETCH(int, status);
        QFETCH(qint64, reserveBytes);
        QFETCH(int, reservePercent);
        limits()->spillLedger()->setMaxBytes(maxBytes);
        limits()->spillLedger()->setMaxBytesPerClient(maxBytesPerClient);
        limits()->spillLedger()->setReserve(reserveBytes, reservePercent);
        const auto defaultReserve = qScopeGuard([this] {
            limits()->spillLedger()->setReserve(HttpSpillLedger::kDefaultReserveBytes, HttpSpillLedger::kDefaultReservePercent);
        });
        RawClient client;
        QVERIFY(client.connectTo(m_server->port()));
        client.send(post("/digest", multipart(dataBytes).size(), kMultipartType) + multipart(dataBytes));
        QVERIFY(client.waitForResponses(1));
        QCOMPARE(statusOf(client.responses().at(0)), status);
        QTRY_COMPARE(limits()->spillLedger()->bytes(), qint64(0));
        QTRY_COMPARE(temporaryFilesIn(m_tempDir.path()), 0);
    }

    void bodyIsItsContentLength_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("cut");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QByteArray>("echo");
        const QByteArray form = part("f", "x") + "--b--\r\n";
        // A proxy that frames by Content-Length sees one request where a reader that stops at the
        // close delimiter sees two.
        QTest::newRow("request in the epilogue is dropped")
            << form + "GET /file HTTP/1.1\r\nHost: x\r\n\r\n" << qint64(0) << QList<int>{200, 200} << QByteArray("[f||x]");
        QTest::newRow("close delimiter ends the body without CR LF")
            << part("f", "x") + "--b--" << qint64(0) << QList<int>{200, 200} << QByteArray("[f||x]");
        QTest::newRow("Content-Length ends inside the data") << form << qint64(9) << QList<int>{400} << QByteArray();
        QTest::newRow("Content-Length ends inside a part's header block") << form << qint64(12) << QList<int>{400}
                                                                          << QByteArray();
        QTest::newRow("Content-Length ends inside the close delimiter") << form << qint64(3) << QList<int>{400} << QByteArray();
        QTest::newRow("Content-Length ends after a part delimiter")
            << part("f", "x") + "--b\r\n" << qint64(0) << QList<int>{400} << QByteArray();
        QTest::newRow("Content-Length ends inside the first line") << form << qint64(form.size() - 2) << QList<int>{400}
                                                                    << QByteArray();
        QTest::newRow("Content-Length 0") << form << qint64(form.size()) << QList<int>{400} << QByteArray();
    }

    // The body is `body` less its last `cut` bytes, which follow it on the connection with one
    // more request: they are never read as body, nor the epilogue as a request.
    void bodyIsItsContentLength()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, cut);
        QFETCH(QList<int>, statuses);
        QFETCH(QByteArray, echo);
        RawClient client;
        QVERIFY(client.connectTo(m_server->port()));
        client.send(post("/echo", body.size() - cut, kMultipartType) + body + kLastRequest);
        QVERIFY(client.waitForClose());
        const QList<QByteArray> responses = client.responses();
        QCOMPARE(statusesOf(responses), statuses);
        if (!echo.isEmpty()) {
            QVERIFY2(responses.at(0).endsWith("Post /echo\n\n" + echo), responses.at(0).constData());
            QVERIFY(responses.at(1).endsWith("\r\n\r\nhello"));
        } else {
            QVERIFY2(responses.at(0).contains("close delimiter"), responses.at(0).constData());
        }
        QTRY_COMPARE(temporaryFilesIn(m_tempDir.path()), 0);
    }

    void partsAreBounded_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("at the count of parts") << part("a", "1") + part("b", "") + part("c", "3") + "--b--\r\n" << 200
                                               << QByteArray("[a||1]\n[b||]\n[c||3]");
        QTest::newRow("one part more") << part("a", "1") + part("b", "") + part("c", "3") + part("d", "4") + "--b--\r\n"
                                       << 413 << QByteArray("too many parts: at most 3");
        QTest::newRow("header block at its limit") << partWithHeaderBlock(8192) + "--b--\r\n" << 200 << QByteArray("[p||x]");
        QTest::newRow("header block one byte over") << partWithHeaderBlock(8193) + "--b--\r\n" << 413
                                                    << QByteArray("at most 8192 bytes");
    }

    void partsAreBounded()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, text);
        m_server->http().requestLimits()->setMaxMultipartParts(3);
        RawClient client;
        QVERIFY(client.connectTo(m_server->port()));
        client.send(post("/echo", body.size(), kMultipartType) + body + kLastRequest);
        QVERIFY(client.waitForClose());
        const QList<QByteArray> responses = client.responses();
        QVERIFY(!responses.isEmpty());
        QCOMPARE(statusOf(responses.at(0)), status);
        QVERIFY2(responses.at(0).contains(text), responses.at(0).constData());
        QCOMPARE(m_server->requestCount(), status == 200 ? 2 : 0);
        QTRY_COMPARE(temporaryFilesIn(m_tempDir.path()), 0);
    }

    void partHeadersTakeRoom_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("heldByAnother");
        QTest::addColumn<int>("status");
        QTest::newRow("parts of a few headers") << part("a", "1") + partOfShortHeaderLines(10) + "--b--\r\n" << qint64(0)
                                                << 200;
        QTest::newRow("parts of a thousand one-letter headers") << partOfShortHeaderLines(1000).repeated(2) + "--b--\r\n"
                                                                << qint64(0) << 200;
        QTest::newRow("parts of a thousand one-letter headers, room held by another")
            << partOfShortHeaderLines(1000).repeated(2) + "--b--\r\n" << qint64(300000) << 503;
        QTest::newRow("more parts of a thousand one-letter headers than the room holds")
            << partOfShortHeaderLines(1000).repeated(6) + "--b--\r\n" << qint64(0) << 413;
    }

    // What parts' headers hold in memory is far more than their bytes: it takes room as bodies do,
    // held with the request, and past the room the body is refused.
    void partHeadersTakeRoom()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, heldByAnother);
        QFETCH(int, status);
        limits()->setMaxBodyBytesInMemory(512 * 1024);
        RawClient another;
        if (heldByAnother > 0) {
            QVERIFY(another.connectTo(m_server->port()));
            another.send(post("/echo", heldByAnother + 200000) + QByteArray(heldByAnother, 'h'));
            QTRY_COMPARE(limits()->bodyBytesInMemory(), heldByAnother);
        }
        qint64 heldWithRequest = 0;
        connect(&m_server->http(), &HttpServer::httpRequest, this,
                [&] { heldWithRequest = limits()->bodyBytesInMemory(); });
        RawClient client;
        QVERIFY(client.connectTo(m_server->port()));
        client.send(post("/echo", body.size(), kMultipartType) + body + kLastRequest);
        QVERIFY(client.waitForClose());
        QVERIFY(!client.responses().isEmpty());
        QCOMPARE(statusOf(client.responses().at(0)), status);
        if (status == 200)
            QVERIFY(heldWithRequest > 0);
        another.abort();
        QTRY_COMPARE(limits()->bodyBytesInMemory(), qint64(0));
        QTRY_COMPARE(temporaryFilesIn(m_tempDir.path()), 0);
        disconnect(&m_server->http(), &HttpServer::httpRequest, this, nullptr);
    }
};

KORVEL_TEST_CLASS(tst_HttpBodyBounds)
#include "tst_httpbodybounds.moc"
