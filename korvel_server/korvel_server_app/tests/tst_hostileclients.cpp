// One hostile but simple client against the built server on loopback, each case bounded in time:
// a ping flood that never reads its answers, anonymous bodies far over their route's limit, a
// flood of wrong passwords (another user still logs in at once; the account is throttled; the quit
// does not wait for the queued checks), and a text larger than a binary client can receive.
// The server's memory is read from /proc while the flood runs.

#include <test_support/TestMain.h>

#include "BuiltServer.h"
#include "ServerProcess.h"
#include "TlsTestPeer.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>
#include <qtaux_core/serialization/DataFrame.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>

using namespace client_server_protocol;

namespace
{
const QString& kHostileBobPassword = BuiltServer::kBobPassword;
const QString& kHostileAlicePassword = BuiltServer::kAlicePassword;
const QString kHostileDatabaseName = QStringLiteral("korvel_server_database_v9.db");
// The stored passwords keep the production cost: the login cases are about the time of checks.
const QString kDefaultHashCost = QStringLiteral("19456,2,1");
constexpr qint64 kHostileMiB = 1024 * 1024;

// A binary client that waits for its answers by blocking on the socket in short steps, serving
// the event loop in between: it reads the server's output, which must never fill its pipe.
struct Wire
{
    std::unique_ptr<QSslSocket> socket;
    QByteArray buffer;

    void send(const NetworkMessage& message) { socket->write(frameOf(message)); }

    // The next message within the time, or null.
    std::unique_ptr<NetworkMessage> next(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const DataFrame frame = DataFrame::readFrom(buffer, DataFrame::MaxDataLength);
            if (!frame.isNull())
                return std::unique_ptr<NetworkMessage>(NetworkMessage::createFromByteArray(frame.data()));
            if (deadline.hasExpired() || socket->state() != QAbstractSocket::ConnectedState)
                return nullptr;
            socket->flush();
            socket->waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(5))));
            buffer.append(socket->readAll());
            QCoreApplication::processEvents();
        }
    }

    // The answer of type T to the request id, skipping everything else; null after the time.
    template <typename T>
    std::unique_ptr<T> answer(int requestId, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            std::unique_ptr<NetworkMessage> message = next(int(qMax<qint64>(1, deadline.remainingTime())));
            if (!message)
                return nullptr;
            if (message->type() == T().type() && static_cast<const Response&>(*message).requestId() == requestId)
                return std::unique_ptr<T>(static_cast<T*>(message.release()));
        }
        return nullptr;
    }
};

// An HTTP request with a large body (prefix, filler, suffix), written as fast as the server takes
// it and no faster than the client's own buffers allow, until the server answers or closes.
struct Upload
{
    std::unique_ptr<QSslSocket> socket;
    QByteArray bodyPrefix;
    qint64 fillerSize = 0;
    QByteArray bodySuffix;
    qint64 sent = 0;
    QByteArray received;

    void start(const QByteArray& requestLine, const QByteArray& extraHeaders = {})
    {
        const qint64 length = bodyPrefix.size() + fillerSize + bodySuffix.size();
        socket->write(requestLine + "\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + extraHeaders
                      + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n" + bodyPrefix);
    }
    bool isOver() const { return socket->state() != QAbstractSocket::ConnectedState || received.contains("\r\n\r\n"); }
    bool isSentWhole() const { return sent == fillerSize + 1; }
    int status() const { return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0; }
    QByteArray body() const { return received.mid(received.indexOf("\r\n\r\n") + 4); }

    void pump()
    {
        received.append(socket->readAll());
        if (isOver())
            return;
        // `sent` counts the filler, then one for the suffix.
        while (!isSentWhole() && socket->bytesToWrite() + socket->encryptedBytesToWrite() < 4 * kHostileMiB) {
            if (sent < fillerSize) {
                // One mebibyte for every write and upload: the socket keeps a reference, not a copy.
                static const QByteArray filler(kHostileMiB, 'a');
                const qint64 step = qMin(kHostileMiB, fillerSize - sent);
                socket->write(step == kHostileMiB ? filler : filler.left(step));
                sent += step;
            } else {
                socket->write(bodySuffix);
                ++sent;
            }
        }
    }

    // Pumps until over (or the time is up), then waits briefly for the rest of the answer.
    void run(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!isOver() && !deadline.hasExpired()) {
            pump();
            QTest::qWait(2);
        }
        // The answer and the close may have come in the same wait.
        received.append(socket->readAll());
        for (int i = 0; i < 50 && !body().contains('}') && socket->state() == QAbstractSocket::ConnectedState; ++i) {
            QTest::qWait(20);
            received.append(socket->readAll());
        }
    }
};

struct RunningServer : BuiltServer
{
    QString storagePath() const { return home.filePath(QStringLiteral("storage")); }
    qint64 rss() const { return ::residentBytes(process->processId()); }

    std::unique_ptr<Wire> connect(const QHostAddress& from = {}) const
    {
        auto wire = std::make_unique<Wire>();
        wire->socket = connectTlsClient(port, certificate, from);
        return wire->socket ? std::move(wire) : nullptr;
    }

    // Shook hands and logged in; the login's answer.
    std::unique_ptr<LoginResponse> login(Wire& wire, const QString& userName, const QString& password, int timeoutMs)
    {
        wire.send(HandshakeRequest(1, 21, HostPort(), {1}));
        wire.send(LoginRequest(2, userName, password, ClientType::LinuxDesktop, QString(), false));
        return wire.answer<LoginResponse>(2, timeoutMs);
    }

    int count(const QString& sql) const
    {
        return sqliteRows(storagePath() + QLatin1Char('/') + kHostileDatabaseName, sql).value(0).value(0).toInt();
    }
};

std::unique_ptr<RunningServer> startServer(const QMap<QString, QString>& environment = {})
{
    auto server = std::make_unique<RunningServer>();
    return server->launch({}, environment) ? std::move(server) : nullptr;
}

// Eight connections from 127.0.0.2, each with a handshake and 100 wrong passwords for bob, sent
// at once; nothing of them is read.
std::vector<std::unique_ptr<Wire>> floodWrongLogins(RunningServer& server)
{
    std::vector<std::unique_ptr<Wire>> flood;
    for (int c = 0; c < 8; ++c) {
        std::unique_ptr<Wire> wire = server.connect(QHostAddress(QStringLiteral("127.0.0.2")));
        if (!wire)
            return {};
        QByteArray bytes = frameOf(HandshakeRequest(1, 21, HostPort(), {1}));
        for (int i = 0; i < 100; ++i)
            bytes += frameOf(LoginRequest(10 + i, QStringLiteral("bob"), QStringLiteral("wrong-%1-%2").arg(c).arg(i),
                                          ClientType::LinuxDesktop, QString(), false));
        wire->socket->write(bytes);
        wire->socket->waitForBytesWritten(10000);
        flood.push_back(std::move(wire));
    }
    return flood;
}

// A server at the production hash cost (and the throttle, when given), flooded as above; the
// checks are under way when it is returned. `idleLoginMs`, when given, gets how long alice's
// login took just before the flood: what one check costs on this machine as it is now.
std::unique_ptr<RunningServer> startFloodedServer(const QString& throttle, std::vector<std::unique_ptr<Wire>>* flood,
                                                  qint64* idleLoginMs = nullptr)
{
    QMap<QString, QString> environment{{QStringLiteral("KORVEL_PASSWORD_HASH_COST"), kDefaultHashCost}};
    if (!throttle.isEmpty())
        environment.insert(QStringLiteral("KORVEL_LOGIN_THROTTLE"), throttle);
    std::unique_ptr<RunningServer> server = startServer(environment);
    if (server && idleLoginMs) {
        const std::unique_ptr<Wire> alice = server->connect();
        QElapsedTimer elapsed;
        elapsed.start();
        if (!alice || !server->login(*alice, QStringLiteral("alice"), kHostileAlicePassword, 10000))
            return nullptr;
        *idleLoginMs = elapsed.elapsed();
    }
    if (server)
        *flood = floodWrongLogins(*server);
    QTest::qWait(500);
    return server;
}

qint64 percentile99(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(qMin(values.size() - 1, values.size() * 99 / 100));
}
} // namespace

class tst_HostileClients : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pingFloodWithoutReading_data()
    {
        QTest::addColumn<bool>("isQtSocket");
        // A QSslSocket that is never read still takes the answers off the wire into its own
        // buffer, so the server's output flows and its inbound bound is what holds.
        QTest::newRow("client socket buffers the answers") << true;
        // A child process that never calls recv: the answers fill its kernel buffers, then the
        // server's output queue, and the server must stop reading that connection.
        QTest::newRow("answers never taken off the wire") << false;
    }

    // 2,000,000 pings offered without reading one answer: the server stops reading that
    // connection instead of queueing everything, and another client's pings stay quick.
    void pingFloodWithoutReading()
    {
        QFETCH(bool, isQtSocket);
        const std::unique_ptr<RunningServer> server = startServer();
        QVERIFY(server);
        const std::unique_ptr<Wire> probe = server->connect();
        QVERIFY(probe);
        probe->send(PingRequest(1, 0, 0));
        QVERIFY(probe->answer<PingResponse>(1, 10000));
        const qint64 rssBefore = server->rss();

        constexpr int kPings = 2000000;
        constexpr int kPingsPerChunk = 10000;
        QByteArray chunk;
        for (int i = 0; i < kPingsPerChunk; ++i)
            chunk += frameOf(PingRequest(1000 + i, 0, 0));
        std::atomic<qint64> pingsSent{0};
        std::atomic<bool> stop{false};
        std::unique_ptr<QThread> flooder;
        QProcess neverReads;
        if (isQtSocket) {
            const quint16 port = server->port;
            const QSslCertificate certificate = server->certificate;
            flooder.reset(QThread::create([&, port, certificate] {
                QSslSocket socket;
                QSslConfiguration configuration = socket.sslConfiguration();
                configuration.setCaCertificates({certificate});
                socket.setSslConfiguration(configuration);
                socket.setReadBufferSize(65536);
                socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
                if (!socket.waitForEncrypted(10000))
                    return;
                while (!stop && pingsSent < kPings && socket.state() == QAbstractSocket::ConnectedState) {
                    if (socket.bytesToWrite() + socket.encryptedBytesToWrite() < 2 * chunk.size()) {
                        socket.write(chunk);
                        pingsSent += kPingsPerChunk;
                    }
                    socket.waitForBytesWritten(20);
                }
            }));
            flooder->start();
        } else {
            QFile chunkFile(server->home.filePath(QStringLiteral("pings.bin")));
            QVERIFY(chunkFile.open(QIODevice::WriteOnly) && chunkFile.write(chunk) == chunk.size());
            chunkFile.close();
            QFile certificateFile(server->home.filePath(QStringLiteral("server.pem")));
            QVERIFY(certificateFile.open(QIODevice::WriteOnly));
            certificateFile.write(server->certificate.toPem());
            certificateFile.close();
            neverReads.start(QStringLiteral("python3"),
                             {QStringLiteral(FLOOD_CLIENT_SCRIPT), QString::number(server->port),
                              certificateFile.fileName(), chunkFile.fileName(), QString::number(kPings / kPingsPerChunk)});
            QVERIFY(neverReads.waitForStarted());
        }
        // The child's progress: the last count of chunks it has handed to its socket.
        QByteArray childOutput;
        const auto readProgress = [&] {
            if (isQtSocket)
                return;
            childOutput += neverReads.readAllStandardOutput();
            const QList<QByteArray> lines = childOutput.split('\n');
            for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
                bool isCount = false;
                const qint64 chunks = line->toLongLong(&isCount);
                if (isCount) {
                    pingsSent = chunks * kPingsPerChunk;
                    break;
                }
            }
        };

        // The probe's round trips on this machine as it is now, before the flood: the bound is
        // what the flood adds to them, whatever else the machine runs meanwhile.
        QList<qint64> idleRoundTrips;
        for (int id = 2; idleRoundTrips.size() < 100; ++id) {
            QElapsedTimer roundTrip;
            roundTrip.start();
            probe->send(PingRequest(id, 0, 0));
            QVERIFY(probe->answer<PingResponse>(id, 5000));
            idleRoundTrips.append(roundTrip.elapsed());
            QThread::msleep(5);
        }

        QList<qint64> roundTrips;
        qint64 rssPeak = rssBefore;
        QElapsedTimer flood;
        flood.start();
        for (int id = 200; flood.elapsed() < 8000 && pingsSent < kPings; ++id) {
            QElapsedTimer roundTrip;
            roundTrip.start();
            probe->send(PingRequest(id, 0, 0));
            const bool answered = bool(probe->answer<PingResponse>(id, 5000));
            roundTrips.append(answered ? roundTrip.elapsed() : 5000);
            rssPeak = qMax(rssPeak, server->rss());
            server->process->output();
            readProgress();
            QThread::msleep(5);
        }
        stop = true;
        if (flooder)
            flooder->wait();
        readProgress();
        if (!isQtSocket) {
            QVERIFY2(childOutput.startsWith("connected"), childOutput.left(200).constData());
            neverReads.kill();
            neverReads.waitForFinished();
        }

        qInfo() << "pings offered" << pingsSent.load() << "probe round trips" << roundTrips.size() << "p99 ms"
                << percentile99(roundTrips) << "before the flood" << percentile99(idleRoundTrips) << "RSS growth MB"
                << (rssPeak - rssBefore) / kHostileMiB;
        QVERIFY2(pingsSent >= 100000, "the flood must have reached the server");
        QVERIFY(roundTrips.size() >= 20);
        // Served after the flood's whole input, a probe waits seconds.
        QVERIFY2(percentile99(roundTrips) < percentile99(idleRoundTrips) + 50,
                 qPrintable(QString::number(percentile99(roundTrips))));
        // Bounded, the flood costs about 8-22 MB (receive buffers, 4 MiB of encrypted output, the
        // queued answers); a read side that keeps reading past its bounds passed 40 MB.
        QVERIFY2(rssPeak - rssBefore < 40 * kHostileMiB, qPrintable(QString::number((rssPeak - rssBefore) / kHostileMiB)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void bodiesOverTheRouteLimit_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("login") << QByteArray("/api/v1/login");
        QTest::newRow("messages") << QByteArray("/api/v1/rooms/1/messages");
    }

    // Eight anonymous connections each announce and send 150 MiB: refused before the body is
    // read, and the server's memory hardly moves.
    void bodiesOverTheRouteLimit()
    {
        QFETCH(QByteArray, path);
        const std::unique_ptr<RunningServer> server = startServer();
        QVERIFY(server);
        const qint64 rssBefore = server->rss();
        std::vector<std::unique_ptr<Upload>> uploads;
        for (int i = 0; i < 8; ++i) {
            auto upload = std::make_unique<Upload>();
            upload->socket = connectTlsClient(server->port, server->certificate);
            QVERIFY(upload->socket);
            upload->fillerSize = 150 * kHostileMiB;
            upload->start("POST " + path + " HTTP/1.1");
            uploads.push_back(std::move(upload));
        }
        qint64 rssPeak = rssBefore;
        const QDeadlineTimer deadline(60000);
        for (bool allOver = false; !allOver && !deadline.hasExpired();) {
            allOver = true;
            for (const auto& upload : uploads) {
                upload->pump();
                allOver = allOver && upload->isOver();
            }
            rssPeak = qMax(rssPeak, server->rss());
            server->process->output();
            QTest::qWait(2);
        }
        for (const auto& upload : uploads) {
            upload->received.append(upload->socket->readAll());
            QVERIFY2(upload->isOver(), "neither answered nor closed");
            QVERIFY2(upload->status() == 413 || upload->status() == 0, upload->received.left(200).constData());
            QVERIFY(!upload->isSentWhole());
        }
        QCOMPARE(uploads.front()->status(), 413);
        QVERIFY(uploads.front()->body().contains("The request body is too large"));
        QVERIFY2(rssPeak - rssBefore < 64 * kHostileMiB, qPrintable(QString::number((rssPeak - rssBefore) / kHostileMiB)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void loginFloodLeavesOthersServed_data()
    {
        QTest::addColumn<QString>("throttle");
        QTest::addColumn<bool>("isThrottled");
        QTest::newRow("default throttle") << QString() << true;
        // Every wrong password is checked at once: only the fair turns keep alice's login quick.
        QTest::newRow("no throttle") << QStringLiteral("1000000,1,1") << false;
    }

    // 800 wrong passwords for bob pipelined on 8 connections from one address, then alice logs
    // in from another address with her password.
    void loginFloodLeavesOthersServed()
    {
        QFETCH(QString, throttle);
        QFETCH(bool, isThrottled);
        std::vector<std::unique_ptr<Wire>> flood;
        qint64 idleLoginMs = 0;
        const std::unique_ptr<RunningServer> server = startFloodedServer(throttle, &flood, &idleLoginMs);
        QVERIFY(server);
        QCOMPARE(flood.size(), size_t(8));
        const std::unique_ptr<Wire> alice = server->connect();
        QVERIFY(alice);
        QElapsedTimer elapsed;
        elapsed.start();
        const std::unique_ptr<LoginResponse> response = server->login(*alice, QStringLiteral("alice"), kHostileAlicePassword, 10000);
        const qint64 loginMs = elapsed.elapsed();
        QVERIFY2(response, qPrintable(server->process->output().right(3000)));
        QCOMPARE(response->status(), LoginResponseStatus::Success);
        // Her check waits at most for one of the flood's to end: behind the flood's queue it would
        // wait for hundreds. A second, or three of her logins on the idle server where the machine
        // is that slow.
        QVERIFY2(loginMs < qMax<qint64>(1000, 3 * idleLoginMs),
                 qPrintable(QStringLiteral("%1 ms, idle %2 ms").arg(loginMs).arg(idleLoginMs)));
        // One line each for the account and the account on the address, however many attempts
        // follow (the address's own line is for an address that tries many accounts).
        const QString accountLine = QStringLiteral("Logins for the account \"bob\" are throttled");
        const QString addressLine = QStringLiteral("Logins for the account \"bob\" from the address 127.0.0.2 are throttled");
        if (isThrottled)
            QVERIFY(server->process->waitForOutputWhere(
                [&](const QString& output) { return output.contains(accountLine) && output.contains(addressLine); }));
        QTest::qWait(1000);
        const QString output = server->process->output();
        QCOMPARE(output.count(accountLine), isThrottled ? 1 : 0);
        QCOMPARE(output.count(addressLine), isThrottled ? 1 : 0);
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    // After 20 wrong passwords for bob the next attempt waits for the throttle, and the right
    // password then logs in; the success resets the count. The throttle starts late, so that its
    // delays reach the maximum within the 20 and do not add up to much.
    void wrongPasswordsThrottleTheAccount()
    {
        const std::unique_ptr<RunningServer> server =
            startServer({{QStringLiteral("KORVEL_LOGIN_THROTTLE"), QStringLiteral("15,100,1500")}});
        QVERIFY(server);
        std::vector<std::unique_ptr<Wire>> wrong;
        for (int i = 0; i < 20; ++i) {
            wrong.push_back(server->connect(QHostAddress(QStringLiteral("127.0.0.3"))));
            QVERIFY(wrong.back());
            wrong.back()->send(HandshakeRequest(1, 21, HostPort(), {1}));
            wrong.back()->send(LoginRequest(2, QStringLiteral("bob"), QStringLiteral("wrong-%1").arg(i),
                                            ClientType::LinuxDesktop, QString(), false));
            wrong.back()->socket->flush();
        }
        for (const auto& wire : wrong) {
            const std::unique_ptr<LoginResponse> response = wire->answer<LoginResponse>(2, 30000);
            QVERIFY2(response, qPrintable(server->process->output().right(3000)));
            QCOMPARE(response->status(), LoginResponseStatus::InvalidPasswordError);
        }
        const auto timedLogin = [&server](const QString& password, qint64* ms) {
            const std::unique_ptr<Wire> wire = server->connect();
            QElapsedTimer elapsed;
            elapsed.start();
            const std::unique_ptr<LoginResponse> response =
                wire ? server->login(*wire, QStringLiteral("bob"), password, 30000) : nullptr;
            *ms = elapsed.elapsed();
            return response ? response->status() : LoginResponseStatus::UnknownError;
        };
        qint64 delayedMs = 0;
        QCOMPARE(timedLogin(kHostileBobPassword, &delayedMs), LoginResponseStatus::Success);
        QVERIFY2(delayedMs >= 1000, qPrintable(QString::number(delayedMs)));
        qint64 afterSuccessMs = 0;
        QCOMPARE(timedLogin(kHostileBobPassword, &afterSuccessMs), LoginResponseStatus::Success);
        QVERIFY2(afterSuccessMs < 1000, qPrintable(QString::number(afterSuccessMs)));
        QCOMPARE(server->process->output().count(QStringLiteral("Logins for the account \"bob\" are throttled")), 1);
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void quitWithQueuedLogins_data()
    {
        QTest::addColumn<QString>("throttle");
        QTest::newRow("default throttle") << QString();
        QTest::newRow("no throttle") << QStringLiteral("1000000,1,1");
    }

    // SIGTERM while 800 wrong logins wait: the waiting checks are dropped, the quit is orderly.
    void quitWithQueuedLogins()
    {
        QFETCH(QString, throttle);
        std::vector<std::unique_ptr<Wire>> flood;
        const std::unique_ptr<RunningServer> server = startFloodedServer(throttle, &flood);
        QVERIFY(server);
        QCOMPARE(flood.size(), size_t(8));
        QElapsedTimer elapsed;
        elapsed.start();
        ::kill(pid_t(server->process->processId()), SIGTERM);
        QVERIFY(server->process->waitForFinished());
        const qint64 quitMs = elapsed.elapsed();
        QCOMPARE(server->process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(server->process->exitCode(), 0);
        // Checks still wait when the quit comes (the rest were refused unqueued or are done), and
        // they go unchecked. The time bound is only that the quit ends.
        const QString output = server->process->output();
        const QRegularExpressionMatch quit =
            QRegularExpression(QStringLiteral("Quit: (\\d+) waiting password checks dropped")).match(output);
        QVERIFY2(quit.hasMatch(), qPrintable(output.right(2000)));
        QVERIFY2(quit.captured(1).toInt() > 0, qPrintable(quit.captured(0)));
        QVERIFY2(quitMs < 10000, qPrintable(QString::number(quitMs)));
    }

    // A text of 64 MiB through the JSON API and one just over the limit through both channels:
    // refused with a text that says so, and nothing is stored.
    void textOverTheLimit()
    {
        const std::unique_ptr<RunningServer> server = startServer();
        QVERIFY(server);
        const std::unique_ptr<Wire> alice = server->connect();
        QVERIFY(alice);
        const std::unique_ptr<LoginResponse> login = server->login(*alice, QStringLiteral("alice"), kHostileAlicePassword, 30000);
        QVERIFY(login && login->status() == LoginResponseStatus::Success);
        const qint64 roomId = server->count(
            QStringLiteral("SELECT min(ROOM_ID) FROM USER_TO_ROOM_RELATION WHERE USER_ID = %1").arg(login->userId()));
        QVERIFY(roomId > 0);
        const int storedBefore = server->count(QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE"));

        const auto postText = [&](qint64 textBytes) {
            auto upload = std::make_unique<Upload>();
            upload->socket = connectTlsClient(server->port, server->certificate);
            if (!upload->socket)
                return upload;
            upload->bodyPrefix = "{\"content\": \"";
            upload->fillerSize = textBytes;
            upload->bodySuffix = "\"}";
            upload->start("POST /api/v1/rooms/" + QByteArray::number(roomId) + "/messages HTTP/1.1",
                          "Authorization: Bearer " + login->userSessionId().toHex() + "\r\n");
            upload->run(60000);
            return upload;
        };

        const auto huge = postText(64 * kHostileMiB);
        QVERIFY(huge->socket);
        QCOMPARE(huge->status(), 413);
        QVERIFY2(huge->body().contains("The request body is too large"), huge->body().left(300).constData());

        const auto justOver = postText(TextMessageSerializer::kMaxTextBytes + 1);
        QVERIFY(justOver->socket);
        QVERIFY2(justOver->status() >= 400, justOver->received.left(300).constData());
        QVERIFY2(justOver->body().contains("The text message is too long"), justOver->body().left(300).constData());

        alice->send(CreateTextMessageRequest(3, roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                             QString(TextMessageSerializer::kMaxTextBytes + 1, u'a'), QByteArray()));
        const std::unique_ptr<CreateTextMessageResponse> binary = alice->answer<CreateTextMessageResponse>(3, 30000);
        QVERIFY(binary);
        QVERIFY(binary->error() != ResponseError());
        QVERIFY2(binary->error().errorText().contains(QStringLiteral("The text message is too long")),
                 qPrintable(binary->error().errorText()));

        QCOMPARE(server->count(QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE")), storedBefore);
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }
};

KORVEL_TEST_CLASS(tst_HostileClients)
#include "tst_hostileclients.moc"
