// HTTP connections of the built server over TLS, seen by clients that take the server at its word
// (python's ssl and http.client): a request whose framing a proxy could read otherwise is answered
// with 400 and the connection closes, nothing smuggled behind it is served; a HEAD answer has no
// body; each response's "Connection" header says what the server then does, and a close is
// orderly (the TLS close_notify alert before the end of the stream).

#include <test_support/TestMain.h>

#include "ServerProcess.h"
#include "TestServerCertificate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <map>
#include <memory>

namespace
{
// Served only if the request before it is framed the wrong way; the static pages answer 404.
const QByteArray kSmuggled = "GET /smuggled.html HTTP/1.1\r\nHost: x\r\n\r\n";

struct Exchange
{
    QByteArray received;
    QString end;
    QJsonObject json;
};

// Every response of the received bytes: status line and headers, as the client got them.
QList<QByteArray> responseHeads(const QByteArray& received)
{
    QList<QByteArray> heads;
    for (qsizetype at = received.indexOf("HTTP/1.1 "); at >= 0; at = received.indexOf("\r\nHTTP/1.1 ", at)) {
        if (at > 0)
            at += 2;
        const qsizetype end = received.indexOf("\r\n\r\n", at);
        if (end < 0)
            break;
        heads.append(received.mid(at, end + 4 - at));
        at = end;
    }
    return heads;
}

QByteArray headerValue(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ": "))
            return line.mid(name.size() + 2).trimmed();
    }
    return {};
}

QByteArray statusOf(const QByteArray& head)
{
    return head.mid(9, 3);
}

QByteArray withLength(const QByteArray& head, const QByteArray& body)
{
    return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}
}

class tst_HttpConnections : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home;
    std::unique_ptr<ServerProcess> m_server;
    quint16 m_port = 0;
    QString m_certificatePath;

    // Raw exchanges started ahead by their table (started()), by request.
    std::map<QByteArray, std::unique_ptr<QProcess>> m_started;

    std::unique_ptr<QProcess> start(const QStringList& arguments, const QByteArray& input)
    {
        auto client = std::make_unique<QProcess>();
        client->start(QStringLiteral("python3"), QStringList{QStringLiteral(TLS_HTTP_EXCHANGE_SCRIPT)} + arguments);
        client->write(input);
        // Written now, not when the test next waits: an exchange started ahead runs meanwhile.
        client->waitForBytesWritten(60000);
        client->closeWriteChannel();
        return client;
    }

    static Exchange finish(QProcess& client)
    {
        Exchange exchange;
        if (!client.waitForFinished(60000)) {
            client.kill();
            client.waitForFinished();
            return exchange;
        }
        const QByteArray errors = client.readAllStandardError();
        if (!errors.isEmpty())
            qWarning().noquote() << errors;
        exchange.json = QJsonDocument::fromJson(client.readAllStandardOutput()).object();
        exchange.received = exchange.json.value(QStringLiteral("received")).toString().toLatin1();
        exchange.end = exchange.json.value(QStringLiteral("end")).toString();
        return exchange;
    }

    Exchange run(const QStringList& arguments, const QByteArray& input = {})
    {
        return finish(*start(arguments, input));
    }

    QStringList rawArguments() const
    {
        return {QStringLiteral("raw"), QString::number(m_port), m_certificatePath};
    }

    // The request, its exchange started at once: a refused request's connection stays open for the
    // server's linger (2 s) before it closes, which a table's rows then wait out together.
    QByteArray started(const QByteArray& request)
    {
        if (m_port != 0 && !m_started.count(request))
            m_started.emplace(request, start(rawArguments(), request));
        return request;
    }

    Exchange raw(const QByteArray& request)
    {
        const auto found = m_started.find(request);
        if (found == m_started.end())
            return run(rawArguments(), request);
        const std::unique_ptr<QProcess> client = std::move(found->second);
        m_started.erase(found);
        return finish(*client);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString storage = m_home.filePath(QStringLiteral("storage"));
        QVERIFY(storeTestSelfSignedCertificate(storage));
        m_server = std::make_unique<ServerProcess>(m_home.path());
        m_server->start(ServerProcess::listenOn(storage));
        QVERIFY(m_server->waitForOutput(QStringLiteral("Waiting for incoming connections.")));
        m_port = listeningPort(m_server->output());
        QVERIFY(m_port != 0);
        const QSslCertificate certificate = presentedCertificate(m_port);
        QVERIFY(!certificate.isNull());
        m_certificatePath = m_home.filePath(QStringLiteral("server.pem"));
        QFile file(m_certificatePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(certificate.toPem());
    }

    void cleanupTestCase()
    {
        if (m_server)
            QVERIFY(m_server->signalAndWait(SIGTERM));
    }

    // Each request asks to keep the connection, so a server that framed it otherwise would go on
    // to serve what follows it.
    void ambiguousFramingIsRefusedAndClosed_data()
    {
        QTest::addColumn<QByteArray>("request");
        const QByteArray post = "POST / HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n";
        const QByteArray get = "GET / HTTP/1.1\r\nConnection: keep-alive\r\n";
        const QByteArray chunked = "0\r\n\r\n";
        QTest::newRow("two Content-Lengths that differ")
            << started(post + "Content-Length: 4\r\nContent-Length: " + QByteArray::number(4 + kSmuggled.size()) + "\r\n\r\nabcd" + kSmuggled);
        QTest::newRow("Content-Length +2") << started(post + "Content-Length: +2\r\n\r\nab" + kSmuggled);
        QTest::newRow("Transfer-Encoding xchunked") << started(withLength(post + "Transfer-Encoding: xchunked\r\n", chunked) + kSmuggled);
        QTest::newRow("Transfer-Encoding with a space before the colon")
            << started(withLength(post + "Transfer-Encoding : chunked\r\n", chunked) + kSmuggled);
        QTest::newRow("Transfer-Encoding folded")
            << started(withLength(post + "X-Pad: 1\r\n Transfer-Encoding: chunked\r\n", chunked) + kSmuggled);
        QTest::newRow("NUL in a header value") << started(get + "Host: x\r\nX-A: a" + '\0' + "b\r\n\r\n" + kSmuggled);
        QTest::newRow("no Host") << started(get + "\r\n" + kSmuggled);
        QTest::newRow("two Hosts") << started(get + "Host: x\r\nHost: y\r\n\r\n" + kSmuggled);
    }
    void ambiguousFramingIsRefusedAndClosed()
    {
        QFETCH(QByteArray, request);
        const Exchange exchange = raw(request);
        const QList<QByteArray> heads = responseHeads(exchange.received);
        QCOMPARE(heads.size(), 1);
        QCOMPARE(statusOf(heads.first()), QByteArray("400"));
        QCOMPARE(headerValue(heads.first(), "Connection"), QByteArray("close"));
        QVERIFY(exchange.received.contains("\"errorText\""));
        QCOMPARE(exchange.end, QStringLiteral("close_notify"));
    }

    void headAnswersCarryNoBody()
    {
        const Exchange exchange = raw("HEAD / HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n");
        const QList<QByteArray> heads = responseHeads(exchange.received);
        QCOMPARE(heads.size(), 2);
        // The GET's answer follows the HEAD's header block at once.
        QVERIFY(exchange.received.startsWith(heads[0] + heads[1]));
        QCOMPARE(statusOf(heads[0]), QByteArray("200"));
        QCOMPARE(statusOf(heads[1]), QByteArray("200"));
        const QByteArray length = headerValue(heads[1], "Content-Length");
        QVERIFY(length.toInt() > 0);
        QCOMPARE(headerValue(heads[0], "Content-Length"), length);
        QCOMPARE(headerValue(heads[0], "Content-Type"), headerValue(heads[1], "Content-Type"));
        QCOMPARE(exchange.received.size(), heads[0].size() + heads[1].size() + length.toInt());
    }

    void connectionsEndAsTheResponsesSay_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArrayList>("statuses");
        QTest::addColumn<QByteArrayList>("connections");
        const QByteArray get = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
        const QByteArray kept = "GET / HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n";
        QTest::newRow("two without a Connection header") << started(get + get) << QByteArrayList{"200"} << QByteArrayList{"close"};
        QTest::newRow("two with keep-alive, then one without")
            << started(kept + kept + get) << QByteArrayList{"200", "200", "200"} << QByteArrayList{"keep-alive", "keep-alive", "close"};
        QTest::newRow("413 asked to keep the connection")
            << started("POST /api/v1/login HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\nContent-Type: application/json\r\n"
                       "Content-Length: 2000000\r\n\r\n{")
            << QByteArrayList{"413"} << QByteArrayList{"close"};
        QTest::newRow("431 asked to keep the connection")
            << started("GET / HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\nX-Big: " + QByteArray(33000, 'b') + "\r\n\r\n")
            << QByteArrayList{"431"} << QByteArrayList{"close"};
    }
    void connectionsEndAsTheResponsesSay()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArrayList, statuses);
        QFETCH(QByteArrayList, connections);
        const Exchange exchange = raw(request);
        QCOMPARE(exchange.end, QStringLiteral("close_notify"));
        const QList<QByteArray> heads = responseHeads(exchange.received);
        QCOMPARE(heads.size(), statuses.size());
        for (qsizetype i = 0; i < heads.size(); ++i) {
            QCOMPARE(statusOf(heads[i]), statuses[i]);
            QCOMPARE(headerValue(heads[i], "Connection"), connections[i]);
        }
    }

    // http.client sends no "Connection" header and reuses the connection when the answer says
    // keep-alive; told "close", it opens a new one for the second request.
    void clientReusingConnectionsLosesNoRequest()
    {
        const Exchange exchange = run({QStringLiteral("reuse"), QString::number(m_port), m_certificatePath, QStringLiteral("/")});
        QCOMPARE(exchange.json.value(QStringLiteral("error")).toString(), QString());
        QCOMPARE(exchange.json.value(QStringLiteral("statuses")).toArray(), (QJsonArray{200, 200}));
    }
};

KORVEL_TEST_CLASS(tst_HttpConnections)
#include "tst_httpconnections.moc"
