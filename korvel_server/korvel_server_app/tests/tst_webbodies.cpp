// Request bodies against the built server on loopback, as a hostile client sends them: slow bodies
// that must not keep logins out and end with 408, bodies of requests without valid credentials
// that are answered before they are sent (multipart ones leave no temporary file), the bounds on
// uploads in temporary files and on their parts, the free space their file system keeps, the
// share-files bound on the files themselves, messages whose text is within the text limit however
// escaped, and writes and event stream upgrades from another site's page.
// Each case is bounded in time.

#include <test_support/TestMain.h>

#include "BuiltServer.h"
#include "TlsTestPeer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <sys/statvfs.h>

namespace
{
const QString& kBodiesAlicePassword = BuiltServer::kAlicePassword;
const QString kBodiesDatabaseName = QStringLiteral("korvel_server_database_v9.db");
constexpr qint64 kBodiesMiB = 1024 * 1024;
const QByteArray kBoundary = "korvelTestBoundary";

// One HTTPS connection that writes raw bytes and reads one answer.
struct Http
{
    std::unique_ptr<QSslSocket> socket;
    QByteArray received;

    void send(const QByteArray& bytes)
    {
        socket->write(bytes);
        socket->flush();
    }
    qsizetype headerEnd() const { return received.indexOf("\r\n\r\n"); }
    int status() const { return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0; }
    QByteArray body() const { return headerEnd() < 0 ? QByteArray() : received.mid(headerEnd() + 4); }
    bool hasAnswer() const
    {
        if (headerEnd() < 0)
            return false;
        const QByteArray head = received.left(headerEnd()).toLower();
        const qsizetype at = head.indexOf("\r\ncontent-length: ");
        if (at < 0)
            return true;
        const qint64 length = head.mid(at + 18).split('\r').value(0).toLongLong();
        return body().size() >= length;
    }
    bool isClosed() const { return socket->state() != QAbstractSocket::ConnectedState; }
    void take() { received.append(socket->readAll()); }
    QString errorText() const
    {
        return QJsonDocument::fromJson(body()).object().value(QStringLiteral("errorText")).toString();
    }
};

QByteArray requestHead(const QByteArray& line, quint16 port, const QByteArray& headers, qint64 contentLength)
{
    return line + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + headers
           + (contentLength >= 0 ? "Content-Length: " + QByteArray::number(contentLength) + "\r\n" : QByteArray())
           + "Connection: keep-alive\r\n\r\n";
}

// Serves the event loop until each connection has its answer or was closed, or the time is up.
void waitForAnswers(const std::vector<Http*>& connections, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        bool done = true;
        for (Http* http : connections) {
            http->take();
            done = done && (http->hasAnswer() || http->isClosed());
        }
        if (done || deadline.hasExpired())
            return;
        QTest::qWait(5);
    }
}

// A share-files body up to the data of its file: the message part, then the file's part headers.
QByteArray multipartStart(const QByteArray& sha1Hex = "00")
{
    return "--" + kBoundary
           + "\r\nContent-Disposition: form-data; name=\"message\"\r\nContent-Type: application/json\r\n\r\n"
             "{\"content\": \"shared\"}\r\n--"
           + kBoundary
           + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\nContent-Type: "
             "application/octet-stream\r\nContent-SHA1: "
           + sha1Hex + "\r\n\r\n";
}

// A share-files body of the message part and `parts - 1` form fields, one of them with header
// lines of `headerBytes` in all (with the empty line that ends them) when that is given, each with
// `shortLines` more header lines of one letter.
QByteArray multipartOfParts(int parts, qint64 headerBytes = 0, int shortLines = 0)
{
    QByteArray body = "--" + kBoundary
                      + "\r\nContent-Disposition: form-data; name=\"message\"\r\nContent-Type: application/json\r\n\r\n"
                        "{\"content\": \"parts\"}\r\n";
    for (int i = 1; i < parts; ++i) {
        const QByteArray disposition = "Content-Disposition: form-data; name=\"f" + QByteArray::number(i) + "\"\r\n";
        const QByteArray pad = i == 1 && headerBytes > 0 ? "X-Pad: " + QByteArray(headerBytes - disposition.size() - 11, 'p') + "\r\n"
                                                         : QByteArray();
        body += "--" + kBoundary + "\r\n" + disposition + pad + QByteArray("a:\r\n").repeated(shortLines) + "\r\nx\r\n";
    }
    return body + "--" + kBoundary + "--\r\n";
}

// A mebibyte of the file the upload cases share: sent again and again, never copied.
const QByteArray& fillerChunk()
{
    static const QByteArray chunk(kBodiesMiB, 'y');
    return chunk;
}

// SHA-1 of `size` bytes 'y', the file the upload cases share.
QByteArray fillerSha1Hex(qint64 size)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (qint64 done = 0; done < size; done += kBodiesMiB)
        hash.addData(QByteArrayView(fillerChunk()).first(qMin<qint64>(kBodiesMiB, size - done)));
    return hash.result().toHex();
}

struct BodiesServer : BuiltServer
{
    std::unique_ptr<Http> connect(const QHostAddress& from = {}) const
    {
        auto http = std::make_unique<Http>();
        http->socket = connectTlsClient(port, certificate, from);
        return http->socket ? std::move(http) : nullptr;
    }

    // A request on a new connection and its answer.
    std::unique_ptr<Http> ask(const QByteArray& line, const QByteArray& headers, const QByteArray& body,
                              int timeoutMs = 10000) const
    {
        std::unique_ptr<Http> http = connect();
        if (!http)
            return nullptr;
        http->send(requestHead(line, port, headers, body.size()) + body);
        waitForAnswers({http.get()}, timeoutMs);
        return http;
    }

    // Alice shares a file of `fileBytes` bytes 'y' through share-files, in steps of 1 MiB; `meanwhile`
    // is called after each step. The connection with its answer (or closed), null when it failed.
    std::unique_ptr<Http> shareFile(const QByteArray& sessionHex, qint64 roomId, qint64 fileBytes,
                                    const std::function<void(qint64 sent)>& meanwhile = {}) const
    {
        const QByteArray suffix = "\r\n--" + kBoundary + "--\r\n";
        const QByteArray start = multipartStart(fillerSha1Hex(fileBytes));
        const qint64 length = start.size() + fileBytes + suffix.size();
        std::unique_ptr<Http> http = connect();
        if (!http)
            return nullptr;
        http->send(requestHead("POST /api/v1/share-files?roomId=" + QByteArray::number(roomId), port,
                               "Content-Type: multipart/form-data; boundary=" + kBoundary
                                   + "\r\nAuthorization: Bearer " + sessionHex + "\r\n",
                               length)
                   + start);
        for (qint64 sent = 0; sent < fileBytes && !http->isClosed() && !http->hasAnswer();) {
            const qint64 step = qMin(kBodiesMiB, fileBytes - sent);
            http->send(step == kBodiesMiB ? fillerChunk() : fillerChunk().left(step));
            sent += step;
            while (http->socket->bytesToWrite() + http->socket->encryptedBytesToWrite() > 4 * kBodiesMiB && !http->isClosed())
                QTest::qWait(2);
            http->take();
            if (meanwhile)
                meanwhile(sent);
        }
        http->send(suffix);
        waitForAnswers({http.get()}, 60000);
        return http;
    }

    // Alice posts `body` as a message into the room: the connection with its answer.
    std::unique_ptr<Http> postMessage(const QByteArray& sessionHex, qint64 roomId, const QByteArray& body) const
    {
        return ask("POST /api/v1/rooms/" + QByteArray::number(roomId) + "/messages",
                   "Content-Type: application/json\r\nAuthorization: Bearer " + sessionHex + "\r\n", body, 60000);
    }

    // Alice's web session id (hex) and her first room.
    bool loginAlice(QByteArray* sessionHex, qint64* roomId) const
    {
        const std::unique_ptr<Http> http =
            ask("POST /api/v1/login", "Content-Type: application/json\r\n",
                "{\"userName\": \"alice\", \"password\": \"" + kBodiesAlicePassword.toUtf8() + "\"}");
        if (!http || http->status() != 200)
            return false;
        const QJsonObject answer = QJsonDocument::fromJson(http->body()).object();
        *sessionHex = answer.value(QStringLiteral("userSessionId")).toString().toLatin1();
        const qint64 userId = answer.value(QStringLiteral("userId")).toInteger();
        *roomId = sqliteRows(storagePath() + QLatin1Char('/') + kBodiesDatabaseName,
                             QStringLiteral("SELECT min(ROOM_ID) FROM USER_TO_ROOM_RELATION WHERE USER_ID = %1").arg(userId))
                      .value(0)
                      .value(0)
                      .toLongLong();
        return !sessionHex->isEmpty() && *roomId > 0;
    }
};

std::unique_ptr<BodiesServer> startBodiesServer(const QStringList& httpLimits = {})
{
    auto server = std::make_unique<BodiesServer>();
    QStringList arguments;
    for (const QString& limit : httpLimits)
        arguments << QStringLiteral("--http-limit") << limit;
    return server->launch(arguments) ? std::move(server) : nullptr;
}

// A server with alice logged in over the web: her session id (hex) and her first room.
std::unique_ptr<BodiesServer> startServerWithAlice(const QStringList& httpLimits, QByteArray* sessionHex, qint64* roomId)
{
    std::unique_ptr<BodiesServer> server = startBodiesServer(httpLimits);
    return server && server->loginAlice(sessionHex, roomId) ? std::move(server) : nullptr;
}
} // namespace

class tst_WebBodies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The bounds are options with defaults, listed in the help; a bad one stops the start.
    void boundsAreOptions()
    {
        QTemporaryDir home;
        const std::unique_ptr<ServerProcess> help(ServerProcess::run(home.path(), {QStringLiteral("--help")}));
        for (const char* setting : {"body-memory-mib=128", "body-memory-per-address-mib=64", "slow-body-grace-sec=20",
                                    "slow-body-min-bytes-per-sec=1024", "upload-disk-mib=8192",
                                    "upload-disk-per-address-mib=2048", "upload-disk-reserve-mib=1024",
                                    "upload-disk-reserve-percent=5", "upload-parts=1000", "idle-timeout-sec=60"})
            QVERIFY2(help->output().contains(QLatin1String(setting)), setting);
        const std::unique_ptr<ServerProcess> bad(ServerProcess::run(
            home.path(), ServerProcess::listenOn(home.filePath(QStringLiteral("storage")))
                             << QStringLiteral("--http-limit") << QStringLiteral("slow-body-grace-sec=soon")));
        QCOMPARE(bad->exitCode(), 1);
        QVERIFY2(bad->output().contains(QStringLiteral("slow-body-grace-sec")), qPrintable(bad->output()));
    }

    void slowBodiesLeaveLoginsServed_data()
    {
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<int>("slowStatus");
        QTest::newRow("logged in: 408") << true << 408;
        QTest::newRow("anonymous: 400 before the body") << false << 400;
    }

    // Eight connections from one address announce 8 MiB each to the message route and send one
    // byte a second: a login from another connection answers at once; the slow ones end.
    void slowBodiesLeaveLoginsServed()
    {
        QFETCH(bool, authenticated);
        QFETCH(int, slowStatus);
        QByteArray sessionHex;
        qint64 roomId = 0;
        const std::unique_ptr<BodiesServer> server = startServerWithAlice({QStringLiteral("slow-body-grace-sec=2")}, &sessionHex, &roomId);
        QVERIFY(server);
        const QByteArray credentials = authenticated ? "Authorization: Bearer " + sessionHex + "\r\n" : QByteArray();

        std::vector<std::unique_ptr<Http>> slow;
        for (int i = 0; i < 8; ++i) {
            std::unique_ptr<Http> http = server->connect(QHostAddress(QStringLiteral("127.0.0.2")));
            QVERIFY(http);
            http->send(requestHead("POST /api/v1/rooms/" + QByteArray::number(roomId) + "/messages", server->port,
                                   "Content-Type: application/json\r\n" + credentials, 8 * kBodiesMiB)
                       + "{");
            slow.push_back(std::move(http));
        }
        std::vector<Http*> slowOnes;
        for (const auto& http : slow)
            slowOnes.push_back(http.get());
        const auto trickle = [&](int ms) {
            const QDeadlineTimer deadline(ms);
            while (!deadline.hasExpired()) {
                QTest::qWait(1000);
                for (Http* http : slowOnes) {
                    http->take();
                    if (!http->hasAnswer() && !http->isClosed())
                        http->send(" ");
                }
            }
        };
        trickle(1000);

        QElapsedTimer elapsed;
        elapsed.start();
        const std::unique_ptr<Http> login =
            server->ask("POST /api/v1/login", "Content-Type: application/json\r\n",
                        "{\"userName\": \"alice\", \"password\": \"" + kBodiesAlicePassword.toUtf8() + "\"}", 5000);
        const qint64 loginMs = elapsed.elapsed();
        QVERIFY(login);
        QCOMPARE(login->status(), 200);
        QVERIFY2(loginMs < 1000, qPrintable(QString::number(loginMs)));

        for (int i = 0; i < 10; ++i) {
            waitForAnswers(slowOnes, 1);
            if (std::all_of(slowOnes.begin(), slowOnes.end(), [](Http* h) { return h->hasAnswer() || h->isClosed(); }))
                break;
            trickle(1000);
        }
        waitForAnswers(slowOnes, 2000);
        for (Http* http : slowOnes) {
            QVERIFY2(http->hasAnswer(), http->received.left(200).constData());
            QCOMPARE(http->status(), slowStatus);
        }
        if (authenticated)
            QVERIFY2(slowOnes.front()->errorText().contains(QStringLiteral("too slowly")), slowOnes.front()->body().constData());
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void bodiesPastTheMemoryBounds_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<int>("status");
        QTest::newRow("address's share, at it") << QStringLiteral("body-memory-per-address-mib=1") << kBodiesMiB << 200;
        QTest::newRow("address's share, just past") << QStringLiteral("body-memory-per-address-mib=1") << kBodiesMiB + 1 << 413;
        QTest::newRow("total, at it") << QStringLiteral("body-memory-mib=1") << kBodiesMiB << 200;
        QTest::newRow("total, just past") << QStringLiteral("body-memory-mib=1") << kBodiesMiB + 1 << 413;
    }

    // A message whose body could never find room in memory is refused before it is read; one
    // that fits is stored.
    void bodiesPastTheMemoryBounds()
    {
        QFETCH(QString, limit);
        QFETCH(qint64, bodyBytes);
        QFETCH(int, status);
        QByteArray sessionHex;
        qint64 roomId = 0;
        const std::unique_ptr<BodiesServer> server = startServerWithAlice({limit}, &sessionHex, &roomId);
        QVERIFY(server);
        QByteArray body = "{\"content\": \"";
        body += QByteArray(bodyBytes - body.size() - 2, 'z') + "\"}";
        const std::unique_ptr<Http> http =
            server->ask("POST /api/v1/rooms/" + QByteArray::number(roomId) + "/messages",
                        "Content-Type: application/json\r\nAuthorization: Bearer " + sessionHex + "\r\n", body, 30000);
        QVERIFY(http);
        QVERIFY2(http->hasAnswer(), http->received.left(200).constData());
        QCOMPARE(http->status(), status);
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void credentialsBeforeTheBody_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("credentials");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");
        const QByteArray wrongBasic = "Authorization: Basic " + QByteArray("alice:wrong").toBase64() + "\r\n";
        const QByteArray unknownBasic = "Authorization: Basic " + QByteArray("nobody:wrong").toBase64() + "\r\n";
        QTest::newRow("message, none") << QByteArray("/api/v1/rooms/1/messages") << QByteArray() << 400
                                       << QStringLiteral("The Authorization HTTP-header or KorvelUserSessionId cookie expected");
        QTest::newRow("message, wrong Bearer") << QByteArray("/api/v1/rooms/1/messages")
                                               << QByteArray("Authorization: Bearer 00ff\r\n") << 401
                                               << QStringLiteral("Wrong Bearer, please renew Web API Access Token");
        QTest::newRow("message, wrong cookie") << QByteArray("/api/v1/rooms/1/messages")
                                               << QByteArray("Cookie: KorvelUserSessionId=00ff\r\n") << 401
                                               << QStringLiteral("Wrong Bearer, please renew Web API Access Token");
        QTest::newRow("message, wrong Basic password") << QByteArray("/api/v1/rooms/1/messages") << wrongBasic << 401
                                                       << QStringLiteral("Invalid password");
        QTest::newRow("share, unknown Basic user") << QByteArray("/api/v1/share-files?roomId=1") << unknownBasic << 401
                                                   << QStringLiteral("No such user \"nobody\"");
    }

    // The headers announce a body that is never sent: the answer of authentication comes anyway.
    void credentialsBeforeTheBody()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, credentials);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        BodiesServer* const server = defaultServer();
        QVERIFY(server);
        const QByteArray type = path.contains("share-files")
                                    ? "Content-Type: multipart/form-data; boundary=" + kBoundary + "\r\n"
                                    : QByteArray("Content-Type: application/json\r\n");
        const std::unique_ptr<Http> http = server->connect();
        QVERIFY(http);
        http->send(requestHead("POST " + path, server->port, type + credentials, 4 * kBodiesMiB));
        waitForAnswers({http.get()}, 10000);
        QVERIFY2(http->hasAnswer(), http->received.left(200).constData());
        QCOMPARE(http->status(), status);
        QCOMPARE(http->errorText(), errorText);
        QVERIFY(http->received.contains("Access-Control-Allow-Methods: "));
    }

    void anonymousUploadsLeaveNoFiles_data()
    {
        QTest::addColumn<QByteArray>("credentials");
        QTest::addColumn<int>("status");
        QTest::newRow("none") << QByteArray() << 400;
        QTest::newRow("wrong Bearer") << QByteArray("Authorization: Bearer 00ff\r\n") << 401;
    }

    // Twenty uploads of 150 MiB without valid credentials, stopped before their end: answered,
    // and no temporary file of theirs.
    void anonymousUploadsLeaveNoFiles()
    {
        QFETCH(QByteArray, credentials);
        QFETCH(int, status);
        BodiesServer* const server = defaultServer();
        QVERIFY(server);
        const QStringList filesBefore = server->tempFiles();
        std::vector<std::unique_ptr<Http>> uploads;
        std::vector<Http*> connections;
        for (int i = 0; i < 20; ++i) {
            std::unique_ptr<Http> http = server->connect(QHostAddress(QStringLiteral("127.0.0.2")));
            QVERIFY(http);
            http->send(requestHead("POST /api/v1/share-files?roomId=1", server->port,
                                   "Content-Type: multipart/form-data; boundary=" + kBoundary + "\r\n" + credentials,
                                   150 * kBodiesMiB)
                       + multipartStart() + QByteArray(256 * 1024, 'x'));
            connections.push_back(http.get());
            uploads.push_back(std::move(http));
        }
        waitForAnswers(connections, 15000);
        QCOMPARE(server->tempFiles(), filesBefore);
        for (Http* http : connections) {
            QVERIFY2(http->hasAnswer(), http->received.left(200).constData());
            QCOMPARE(http->status(), status);
        }
    }

    void uploadsOnDiskAreBounded_data()
    {
        QTest::addColumn<QStringList>("limits");
        QTest::addColumn<qint64>("fileBytes");
        QTest::addColumn<int>("status");
        const QStringList small{QStringLiteral("upload-disk-mib=4"), QStringLiteral("upload-disk-per-address-mib=2")};
        QTest::newRow("within the share") << small << 2 * kBodiesMiB - 1024 << 200;
        QTest::newRow("just past the address's share") << small << 2 * kBodiesMiB + 1 << 413;
        QTest::newRow("just past the total")
            << QStringList{QStringLiteral("upload-disk-mib=2")} << 2 * kBodiesMiB + 1 << 507;
        QTest::newRow("defaults: a 199 MiB share") << QStringList() << 199 * kBodiesMiB << 200;
        // The bound is the file's: the message part and the framing come on top.
        QTest::newRow("defaults: a 200 MiB share") << QStringList() << 200 * kBodiesMiB << 200;
        QTest::newRow("defaults: a 200 MiB share and a byte") << QStringList() << 200 * kBodiesMiB + 1 << 413;
    }

    // Alice shares a file through share-files, with the bounds on uploads in temporary files set
    // low: just past them the upload is refused, and its files are gone.
    void uploadsOnDiskAreBounded()
    {
        QFETCH(QStringList, limits);
        QFETCH(qint64, fileBytes);
        QFETCH(int, status);
        QByteArray sessionHex;
        qint64 roomId = 0;
        const std::unique_ptr<BodiesServer> server = startServerWithAlice(limits, &sessionHex, &roomId);
        QVERIFY(server);
        const std::unique_ptr<Http> http = server->shareFile(sessionHex, roomId, fileBytes);
        QVERIFY(http);
        QVERIFY2(http->hasAnswer(), http->received.left(200).constData());
        QCOMPARE(http->status(), status);
        QVERIFY(QTest::qWaitFor([&] { return server->tempFiles().isEmpty(); }, 5000));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void uploadPartsAreBounded_data()
    {
        QTest::addColumn<QStringList>("limits");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("defaults: 1000 parts") << QStringList() << multipartOfParts(1000) << 200;
        QTest::newRow("defaults: 1001 parts") << QStringList() << multipartOfParts(1001) << 413;
        QTest::newRow("defaults: part header lines of 8 KiB") << QStringList() << multipartOfParts(2, 8192) << 200;
        QTest::newRow("defaults: part header lines one byte over") << QStringList() << multipartOfParts(2, 8193) << 413;
        // Objects of far more bytes than the body: past the room for bodies in memory.
        QTest::newRow("body-memory-per-address-mib=8: 1000 parts of 1000 header lines")
            << QStringList{QStringLiteral("body-memory-per-address-mib=8")} << multipartOfParts(1000, 0, 1000) << 413;
        QTest::newRow("upload-parts=10: 10 parts") << QStringList{QStringLiteral("upload-parts=10")} << multipartOfParts(10)
                                                   << 200;
        QTest::newRow("upload-parts=10: 11 parts") << QStringList{QStringLiteral("upload-parts=10")} << multipartOfParts(11)
                                                   << 413;
    }

    // Alice shares a text with many tiny form fields: the parts past the bounds are refused before
    // the server makes files for them, again and again, and neither files nor memory stay behind.
    void uploadPartsAreBounded()
    {
        QFETCH(QStringList, limits);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QByteArray sessionHex;
        qint64 roomId = 0;
        const std::unique_ptr<BodiesServer> server = startServerWithAlice(limits, &sessionHex, &roomId);
        QVERIFY(server);
        const qint64 rssBefore = server->residentBytes();
        for (int i = 0; i < (status == 200 ? 1 : 10); ++i) {
            const std::unique_ptr<Http> http =
                server->ask("POST /api/v1/share-files?roomId=" + QByteArray::number(roomId),
                            "Content-Type: multipart/form-data; boundary=" + kBoundary + "\r\nAuthorization: Bearer "
                                + sessionHex + "\r\n",
                            body, 30000);
            QVERIFY(http);
            QVERIFY2(http->hasAnswer(), http->received.left(200).constData());
            QCOMPARE(http->status(), status);
        }
        QVERIFY(QTest::qWaitFor([&] { return server->tempFiles().isEmpty(); }, 5000));
        const qint64 grown = server->residentBytes() - rssBefore;
        // The room that parts' headers may take in memory, and some slack.
        const qint64 room = limits.contains(QStringLiteral("body-memory-per-address-mib=8")) ? 8 * kBodiesMiB : 0;
        QVERIFY2(grown < room + 16 * kBodiesMiB, qPrintable(QString::number(grown)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void foreignOrigins_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("origin");
        QTest::addColumn<int>("status");
        QTest::newRow("cookie post, foreign") << QByteArray("cookie") << QByteArray("https://evil.example") << 403;
        QTest::newRow("cookie post, foreign port") << QByteArray("cookie") << QByteArray("https://127.0.0.1:1") << 403;
        QTest::newRow("cookie post, plain http") << QByteArray("cookie") << QByteArray("http://127.0.0.1:PORT") << 403;
        QTest::newRow("cookie post, null") << QByteArray("cookie") << QByteArray("null") << 403;
        QTest::newRow("cookie post, own") << QByteArray("cookie") << QByteArray("https://127.0.0.1:PORT") << 200;
        QTest::newRow("cookie post, none") << QByteArray("cookie") << QByteArray() << 200;
        QTest::newRow("bodiless cookie post, foreign") << QByteArray("logout") << QByteArray("https://evil.example") << 403;
        QTest::newRow("Bearer post, foreign") << QByteArray("bearer") << QByteArray("https://evil.example") << 200;
        QTest::newRow("Basic post, foreign") << QByteArray("basic") << QByteArray("https://evil.example") << 200;
        QTest::newRow("upgrade, foreign") << QByteArray("upgrade") << QByteArray("https://evil.example") << 403;
        QTest::newRow("upgrade, own") << QByteArray("upgrade") << QByteArray("https://127.0.0.1:PORT") << 101;
        QTest::newRow("upgrade, none") << QByteArray("upgrade") << QByteArray() << 101;
    }

    // Writes the session cookie alone authenticates, and the event stream's upgrade, from a page
    // of another site: refused. From the server's own pages, or with another credential: as ever.
    // Each row has a web session of its own, so that what one row's request does to its session
    // (a logout) is no other row's.
    void foreignOrigins()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, origin);
        QFETCH(int, status);
        BodiesServer* const server = defaultServer();
        QVERIFY(server);
        QByteArray sessionHex;
        qint64 roomId = 0;
        QVERIFY(server->loginAlice(&sessionHex, &roomId));
        origin.replace("PORT", QByteArray::number(server->port));
        const QByteArray originHeader = origin.isEmpty() ? QByteArray() : "Origin: " + origin + "\r\n";
        const QByteArray cookie = "Cookie: KorvelUserSessionId=" + sessionHex + "\r\n";
        std::unique_ptr<Http> http;
        if (kind == "upgrade") {
            http = server->connect();
            QVERIFY(http);
            http->send("GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server->port)
                       + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                         "Sec-WebSocket-Version: 13\r\n"
                       + cookie + originHeader + "\r\n");
            waitForAnswers({http.get()}, 10000);
        } else if (kind == "logout") {
            http = server->ask("POST /api/v1/logout", cookie + originHeader, QByteArray());
        } else {
            http = server->ask("POST /api/v1/rooms/" + QByteArray::number(roomId) + "/messages",
                               "Content-Type: application/json\r\n" + originHeader
                                   + (kind == "bearer"  ? "Authorization: Bearer " + sessionHex + "\r\n"
                                      : kind == "basic" ? "Authorization: Basic "
                                                              + ("alice:" + kBodiesAlicePassword.toUtf8()).toBase64() + "\r\n"
                                                        : cookie),
                               "{\"content\": \"hello\"}");
        }
        QVERIFY(http);
        QVERIFY2(http->hasAnswer(), http->received.left(200).constData());
        QCOMPARE(http->status(), status);
    }

    void escapedTextsWithinTheTextLimit_data()
    {
        QTest::addColumn<QByteArray>("escape");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("textBytes");
        QTest::addColumn<int>("status");
        constexpr qint64 kTextLimit = 7 * kBodiesMiB;
        QTest::newRow("7 MiB of \"é\" as \\u00e9 (21 MiB)") << QByteArray("\\u00e9") << kTextLimit / 2 << kTextLimit << 200;
        QTest::newRow("7 MiB of \"A\" as \\u0041 (42 MiB)") << QByteArray("\\u0041") << kTextLimit << kTextLimit << 200;
        QTest::newRow("a body a byte past the route's limit")
            << QByteArray("A") << 6 * kTextLimit + kBodiesMiB + 1 - qint64(sizeof "{\"content\": \"\"}" - 1) << qint64(0) << 413;
    }

    // A message whose text is within the text limit is taken however its JSON escapes it; a body
    // past the route's limit is refused before it is read.
    void escapedTextsWithinTheTextLimit()
    {
        QFETCH(QByteArray, escape);
        QFETCH(qint64, count);
        QFETCH(qint64, textBytes);
        QFETCH(int, status);
        QByteArray sessionHex;
        qint64 roomId = 0;
        const std::unique_ptr<BodiesServer> server = startServerWithAlice({}, &sessionHex, &roomId);
        QVERIFY(server);
        const QByteArray body = "{\"content\": \"" + escape.repeated(count) + "\"}";
        const std::unique_ptr<Http> http = server->postMessage(sessionHex, roomId, body);
        QVERIFY(http);
        QVERIFY2(http->hasAnswer(), http->received.left(200).constData());
        QCOMPARE(http->status(), status);
        if (status == 200) {
            const QList<QStringList> stored =
                sqliteRows(server->storagePath() + QLatin1Char('/') + kBodiesDatabaseName,
                           QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE WHERE length(CAST(TEXT_MESSAGE_TEXT AS BLOB)) = %1")
                               .arg(textBytes));
            QCOMPARE(stored.value(0).value(0), QStringLiteral("1"));
        }
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void largeMessagePartsOfShares_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("status");
        constexpr qint64 kTextLimit = 7 * kBodiesMiB;
        QTest::newRow("7 MiB of \"é\" as \\u00e9 (21 MiB)") << kTextLimit / 2 << 200;
        // 43 MiB and a byte: past what a message route's body may hold.
        QTest::newRow("a message part past a message route's body") << (43 * kBodiesMiB + 1 - 16) / 6 + 1 << 413;
    }

    // The message part of a share is read like a message route's body, by the pool when it is large.
    void largeMessagePartsOfShares()
    {
        QFETCH(qint64, count);
        QFETCH(int, status);
        QByteArray sessionHex;
        qint64 roomId = 0;
        const std::unique_ptr<BodiesServer> server = startServerWithAlice({}, &sessionHex, &roomId);
        QVERIFY(server);
        const QByteArray file(1000, 'y');
        const QByteArray body = "--" + kBoundary
                                + "\r\nContent-Disposition: form-data; name=\"message\"\r\nContent-Type: application/json\r\n\r\n"
                                  "{\"content\": \""
                                + QByteArray("\\u00e9").repeated(count) + "\"}\r\n--" + kBoundary
                                + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\nContent-Type: "
                                  "application/octet-stream\r\nContent-SHA1: "
                                + QCryptographicHash::hash(file, QCryptographicHash::Sha1).toHex() + "\r\n\r\n" + file
                                + "\r\n--" + kBoundary + "--\r\n";
        const std::unique_ptr<Http> http =
            server->ask("POST /api/v1/share-files?roomId=" + QByteArray::number(roomId),
                        "Content-Type: multipart/form-data; boundary=" + kBoundary + "\r\nAuthorization: Bearer "
                            + sessionHex + "\r\n",
                        body, 60000);
        QVERIFY(http);
        QVERIFY2(http->hasAnswer(), http->received.left(200).constData());
        QCOMPARE(http->status(), status);
        if (status == 200) {
            QCOMPARE(sqliteRows(server->storagePath() + QLatin1Char('/') + kBodiesDatabaseName,
                                QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE WHERE "
                                               "length(CAST(TEXT_MESSAGE_TEXT AS BLOB)) = %1")
                                    .arg(count * 2)),
                     QList<QStringList>{{QStringLiteral("1")}});
        }
        QVERIFY(QTest::qWaitFor([&] { return server->tempFiles().isEmpty(); }, 5000));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    // Uploads in temporary files keep the reserve of their file system free (here a tmpfs of
    // 64 MiB with a reserve of 16 MiB: the reserve is an option, and what is checked is the file
    // system's room against it, whatever their size): the share that would eat into it is refused
    // with 507 before it does, its files go, and a message posted while the folder is nearly full
    // is stored.
    void uploadsKeepTheDiskReserve()
    {
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=64m"), QStringLiteral("tmpfs"), mountPoint.path()});
        if (!mount.waitForFinished(30000) || mount.exitCode() != 0)
            QSKIP("cannot mount a tmpfs here (the test needs root)");
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint.path()}); });
        constexpr qint64 kReserve = 16 * kBodiesMiB;
        const auto freeBytes = [&] {
            struct statvfs status{};
            return ::statvfs(QFile::encodeName(mountPoint.path()).constData(), &status) == 0
                       ? qint64(status.f_bavail) * qint64(status.f_frsize)
                       : qint64(-1);
        };
        auto server = std::make_unique<BodiesServer>();
        QVERIFY(server->launch({QStringLiteral("--http-limit"), QStringLiteral("upload-disk-reserve-mib=16"),
                                QStringLiteral("--http-limit"), QStringLiteral("upload-disk-reserve-percent=1")},
                               {{QStringLiteral("TMPDIR"), mountPoint.path()}}));
        QByteArray sessionHex;
        qint64 roomId = 0;
        QVERIFY(server->loginAlice(&sessionHex, &roomId));
        qint64 leastFree = freeBytes();
        std::unique_ptr<Http> post;
        // 50 MiB would leave 14 MiB.
        const std::unique_ptr<Http> upload = server->shareFile(sessionHex, roomId, 50 * kBodiesMiB, [&](qint64 sent) {
            leastFree = qMin(leastFree, freeBytes());
            if (sent == 37 * kBodiesMiB)
                post = server->postMessage(sessionHex, roomId, "{\"content\": \"posted beside the upload\"}");
        });
        QVERIFY(upload);
        QVERIFY2(upload->hasAnswer(), upload->received.left(200).constData());
        QCOMPARE(upload->status(), 507);
        QVERIFY2(upload->errorText().contains(QLatin1String("keeps")), qPrintable(upload->errorText()));
        QVERIFY2(leastFree >= kReserve, qPrintable(QString::number(leastFree)));
        QVERIFY(post);
        QCOMPARE(post->status(), 200);
        QCOMPARE(sqliteRows(server->storagePath() + QLatin1Char('/') + kBodiesDatabaseName,
                            QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE WHERE CAST(TEXT_MESSAGE_TEXT AS TEXT) = "
                                           "'posted beside the upload'")),
                 QList<QStringList>{{QStringLiteral("1")}});
        QVERIFY(QTest::qWaitFor([&] { return QDir(mountPoint.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }, 5000));
        // With the room back, a share that fits is taken.
        const std::unique_ptr<Http> fitting = server->shareFile(sessionHex, roomId, 25 * kBodiesMiB);
        QVERIFY(fitting);
        QCOMPARE(fitting->status(), 200);
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void cleanupTestCase()
    {
        if (m_defaultServer)
            QVERIFY(m_defaultServer->process->signalAndWait(SIGTERM));
        m_defaultServer.reset();
    }

private:
    // A server with the defaults for the cases whose rows need nothing of a fresh one (each row's
    // requests come on connections and sessions of its own); null when it did not come up.
    BodiesServer* defaultServer()
    {
        if (!m_defaultServer)
            m_defaultServer = startBodiesServer();
        return m_defaultServer.get();
    }

    std::unique_ptr<BodiesServer> m_defaultServer;
};

KORVEL_TEST_CLASS(tst_WebBodies)
#include "tst_webbodies.moc"
