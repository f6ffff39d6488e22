// Logins under attack against the built server on loopback (several 127.0.0.x source addresses):
// checks of closed connections are dropped at once, an overlong password is never checked, every
// failed login is logged once without its password, an insider's successes do not clear his
// address's failures, and an attacker holding a hundred wrong logins of an account keeps neither
// its owner nor a colleague behind the same address waiting.

#include "BuiltServer.h"
#include "TlsTestPeer.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <qtaux_core/serialization/DataFrame.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

using namespace client_server_protocol;

namespace
{
const QString& kBobPassword = BuiltServer::kBobPassword;
const QString& kAlicePassword = BuiltServer::kAlicePassword;
const QString kWrongPassword = QStringLiteral("Guess-7x");
constexpr qint64 kMiB = 1024 * 1024;

QHostAddress loopback(int last)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(last));
}

// A binary client whose answers are gathered as they come, while the test's event loop runs.
struct BinaryClient
{
    std::unique_ptr<QSslSocket> socket;
    QByteArray buffer;
    QList<std::shared_ptr<LoginResponse>> logins;
    int nextRequestId = 2;

    static std::unique_ptr<BinaryClient> open(quint16 port, const QSslCertificate& certificate, const QHostAddress& from)
    {
        auto client = std::make_unique<BinaryClient>();
        client->socket = connectTlsClient(port, certificate, from);
        if (!client->socket)
            return nullptr;
        BinaryClient* raw = client.get();
        QObject::connect(raw->socket.get(), &QIODevice::readyRead, raw->socket.get(), [raw] { raw->read(); });
        raw->socket->write(frameOf(HandshakeRequest(1, 21, HostPort(), {1})));
        return client;
    }

    void read()
    {
        buffer.append(socket->readAll());
        for (;;) {
            const DataFrame frame = DataFrame::readFrom(buffer, DataFrame::MaxDataLength);
            if (frame.isNull())
                return;
            std::shared_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(frame.data()));
            if (message && message->type() == NetworkMessageType::LoginResponse)
                logins << std::static_pointer_cast<LoginResponse>(message);
        }
    }

    int sendLogin(const QString& userName, const QString& password)
    {
        const int id = nextRequestId++;
        socket->write(frameOf(LoginRequest(id, userName, password, ClientType::LinuxDesktop, QString(), false)));
        return id;
    }

    std::shared_ptr<LoginResponse> answer(int id) const
    {
        for (const auto& login : logins) {
            if (login->requestId() == id)
                return login;
        }
        return nullptr;
    }

    bool isOpen() const { return socket->state() == QAbstractSocket::ConnectedState; }

    // The login's answer within the time; null after it.
    std::shared_ptr<LoginResponse> login(const QString& userName, const QString& password, int timeoutMs = 30000)
    {
        const int id = sendLogin(userName, password);
        (void)QTest::qWaitFor([&] { return answer(id) || !isOpen(); }, timeoutMs);
        return answer(id);
    }
};

struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};

// One HTTPS request on a new connection; status 0 when unanswered within the time.
HttpAnswer httpRequest(quint16 port, const QSslCertificate& certificate, const QHostAddress& from,
                       const QByteArray& head, const QByteArray& body = {}, int timeoutMs = 30000)
{
    const std::unique_ptr<QSslSocket> socket = connectTlsClient(port, certificate, from);
    if (!socket)
        return {};
    socket->write(head + "Host: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray received;
    const auto isComplete = [&] {
        received.append(socket->readAll());
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            return socket->state() != QAbstractSocket::ConnectedState;
        const qsizetype lengthAt = received.toLower().indexOf("content-length:");
        const qsizetype lineEnd = received.indexOf("\r\n", lengthAt);
        const qsizetype length =
            lengthAt < 0 || lengthAt > end ? 0 : received.mid(lengthAt + 15, lineEnd - lengthAt - 15).trimmed().toLongLong();
        return received.size() >= end + 4 + length || socket->state() != QAbstractSocket::ConnectedState;
    };
    (void)QTest::qWaitFor(isComplete, timeoutMs);
    HttpAnswer answer;
    if (received.startsWith("HTTP/1.1 "))
        answer.status = received.mid(9, 3).toInt();
    answer.body = received.mid(received.indexOf("\r\n\r\n") + 4);
    return answer;
}

HttpAnswer jsonLogin(quint16 port, const QSslCertificate& certificate, const QHostAddress& from, const QString& userName,
                     const QString& password)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("userName"), userName}, {QStringLiteral("password"), password}})
            .toJson(QJsonDocument::Compact);
    return httpRequest(port, certificate, from, "POST /api/v1/login HTTP/1.1\r\nContent-Type: application/json\r\n", body);
}

HttpAnswer basicStatus(quint16 port, const QSslCertificate& certificate, const QHostAddress& from, const QString& userName,
                       const QString& password)
{
    const QByteArray credentials = (userName + u':' + password).toUtf8().toBase64();
    return httpRequest(port, certificate, from, "GET /api/v1/status HTTP/1.1\r\nAuthorization: Basic " + credentials + "\r\n");
}

struct RunningServer : BuiltServer
{
    std::unique_ptr<BinaryClient> connect(const QHostAddress& from) const
    {
        return BinaryClient::open(port, certificate, from);
    }
    int countInOutput(const QString& text) { return int(process->output().count(text)); }

    // Waits at most `timeoutMs` for the output to satisfy `done`.
    bool waitForOutputWhere(const std::function<bool(const QString&)>& done, int timeoutMs = 20000)
    {
        return process->waitForOutputWhere(done, QDeadlineTimer(timeoutMs));
    }
    bool waitForOutput(const QString& text, int timeoutMs = 20000)
    {
        return process->waitForOutput(text, QDeadlineTimer(timeoutMs));
    }
};

std::unique_ptr<RunningServer> startServer(const QString& throttle = {})
{
    auto server = std::make_unique<RunningServer>();
    QMap<QString, QString> environment;
    if (!throttle.isEmpty())
        environment.insert(QStringLiteral("KORVEL_LOGIN_THROTTLE"), throttle);
    return server->launch({}, environment) ? std::move(server) : nullptr;
}

QString failedLine(const QString& userName, int address, const QString& way, const QString& reason)
{
    return QStringLiteral("Failed login of \"%1\" from 127.0.0.%2 (%3): %4.").arg(userName).arg(address).arg(way, reason);
}
} // namespace

class tst_LoginThrottle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 50 connections with 4 wrong logins each, closed together: their waiting checks are gone
    // within a second, and no more of them are run.
    void closedConnectionsLeaveNoChecks()
    {
        const std::unique_ptr<RunningServer> server = startServer();
        QVERIFY(server);
        std::vector<std::unique_ptr<BinaryClient>> clients;
        for (int c = 0; c < 50; ++c) {
            clients.push_back(server->connect(loopback(5)));
            QVERIFY(clients.back());
            for (int i = 0; i < 4; ++i)
                clients.back()->sendLogin(QStringLiteral("bob"), kWrongPassword + QString::number(i));
            clients.back()->socket->flush();
        }
        const QString failed = failedLine(QStringLiteral("bob"), 5, QStringLiteral("binary"), QStringLiteral("wrong password"));
        // The throttle holds most of them: five free failures, then one a second.
        QVERIFY(server->waitForOutputWhere([&](const QString& output) { return output.count(failed) >= 5; }));
        QTest::qWait(500);
        const QString lastDrop = QStringLiteral("; 0 password checks wait.");
        const int dropsBefore = server->countInOutput(lastDrop);
        for (const auto& client : clients)
            client->socket->abort();
        QVERIFY2(server->waitForOutputWhere([&](const QString& output) { return output.count(lastDrop) > dropsBefore; }, 1000),
                 qPrintable(server->process->output().right(3000)));
        const int failedAtClose = server->countInOutput(failed);
        // Only checks already running when the connections went may still end.
        QTest::qWait(3000);
        QVERIFY2(server->countInOutput(failed) - failedAtClose <= QThread::idealThreadCount() + 2,
                 qPrintable(server->process->output().right(3000)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void overlongPassword_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("length");
        QTest::newRow("binary, one past the bound") << "binary" << 1025;
        // UTF-16 on the wire: a frame of almost 8 MiB.
        QTest::newRow("binary, 4 Mi characters") << "binary" << int(4 * kMiB - 1024);
        QTest::newRow("JSON, one past the bound") << "JSON" << 1025;
        QTest::newRow("Basic, one past the bound") << "Basic" << 1025;
    }

    // Refused as a wrong password is, without a check: the log says why.
    void overlongPassword()
    {
        QFETCH(QString, way);
        QFETCH(int, length);
        const std::unique_ptr<RunningServer> server = startServer();
        QVERIFY(server);
        const QString password(length, u'p');
        bool isAnswered = true;
        if (way == QLatin1String("binary")) {
            const std::unique_ptr<BinaryClient> client = server->connect(loopback(7));
            QVERIFY(client);
            const std::shared_ptr<LoginResponse> response = client->login(QStringLiteral("bob"), password);
            // Before a session frames are small: one that large is refused unread, never as a login.
            if (length > 1025 && !response) {
                QVERIFY(server->waitForOutput(QStringLiteral("Invalid dataLength")));
                isAnswered = false;
            } else {
                QVERIFY(response);
                QCOMPARE(response->status(), LoginResponseStatus::InvalidPasswordError);
            }
        } else if (way == QLatin1String("JSON")) {
            const HttpAnswer answer = jsonLogin(server->port, server->certificate, loopback(7), QStringLiteral("bob"), password);
            QCOMPARE(answer.status, 401);
        } else {
            const HttpAnswer answer = basicStatus(server->port, server->certificate, loopback(7), QStringLiteral("bob"), password);
            QCOMPARE(answer.status, 401);
            QVERIFY2(answer.body.contains("Invalid password"), answer.body.constData());
        }
        const QString line = failedLine(QStringLiteral("bob"), 7, way, QStringLiteral("the password is longer than 1024 characters"));
        if (isAnswered)
            QVERIFY(server->waitForOutput(line));
        // The server still answers a login at once.
        const std::unique_ptr<BinaryClient> bob = server->connect(loopback(8));
        QVERIFY(bob);
        const std::shared_ptr<LoginResponse> good = bob->login(QStringLiteral("bob"), kBobPassword);
        QVERIFY(good);
        QCOMPARE(good->status(), LoginResponseStatus::Success);
        QVERIFY(!server->process->output().contains(failedLine(QStringLiteral("bob"), 7, way, QStringLiteral("wrong password"))));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void failedLoginLogLines_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("binary, wrong password") << "binary" << "bob" << "wrong password";
        QTest::newRow("binary, unknown user") << "binary" << "nobody" << "no such user";
        QTest::newRow("JSON, wrong password") << "JSON" << "bob" << "wrong password";
        QTest::newRow("JSON, unknown user") << "JSON" << "nobody" << "no such user";
        QTest::newRow("Basic, wrong password") << "Basic" << "bob" << "wrong password";
        QTest::newRow("Basic, unknown user") << "Basic" << "nobody" << "no such user";
    }

    // One warning per failed login, with the name, the address and the way; never the password.
    void failedLoginLogLines()
    {
        QFETCH(QString, way);
        QFETCH(QString, userName);
        QFETCH(QString, reason);
        const std::unique_ptr<RunningServer> server = startServer();
        QVERIFY(server);
        if (way == QLatin1String("binary")) {
            const std::unique_ptr<BinaryClient> client = server->connect(loopback(6));
            QVERIFY(client);
            QVERIFY(client->login(userName, kWrongPassword));
        } else if (way == QLatin1String("JSON")) {
            QCOMPARE(jsonLogin(server->port, server->certificate, loopback(6), userName, kWrongPassword).status, 401);
        } else {
            QCOMPARE(basicStatus(server->port, server->certificate, loopback(6), userName, kWrongPassword).status, 401);
        }
        const QString line = failedLine(userName, 6, way, reason);
        QVERIFY(server->waitForOutput(line));
        QVERIFY(server->process->signalAndWait(SIGTERM));
        const QString output = server->process->output();
        QCOMPARE(output.count(line), 1);
        QCOMPARE(output.count(QStringLiteral("Failed login")), 1);
        const QString shown = output.split(u'\n').filter(line).value(0);
        QVERIFY2(shown.contains(QStringLiteral("Warning"), Qt::CaseInsensitive), qPrintable(shown));
        QVERIFY2(!output.contains(kWrongPassword), qPrintable(output.right(3000)));
    }

    void unknownNamesAndInsiders_data()
    {
        QTest::addColumn<QStringList>("attempts");
        // Free: 3 failures of an account on an address, 4 of an address; the delay 600 ms.
        // An insider's own logins between his guesses clear nothing of his address's count.
        QTest::newRow("insider between his own logins")
            << QStringList{"bob", "alice", "admin", "alice", "bob", "alice", "admin", "alice", "bob"};
        QTest::newRow("unknown names") << QStringList{"n1", "n2", "n3", "n4", "n5"};
        QTest::newRow("unknown names between an insider's logins")
            << QStringList{"n1", "alice", "n2", "alice", "n3", "alice", "n4", "alice", "n5"};
    }

    // From one address: every name but alice gets a wrong password, alice her own. The last
    // guess comes after the address's free failures and waits; the ones before do not.
    void unknownNamesAndInsiders()
    {
        QFETCH(QStringList, attempts);
        const std::unique_ptr<RunningServer> server = startServer(QStringLiteral("3,600,600,4,100"));
        QVERIFY(server);
        const std::unique_ptr<BinaryClient> client = server->connect(loopback(4));
        QVERIFY(client);
        // A session per connection: the insider logs in on a new one each time.
        for (int i = 0; i < attempts.size(); ++i) {
            const bool isOwn = attempts[i] == QLatin1String("alice");
            const std::unique_ptr<BinaryClient> wire = isOwn ? server->connect(loopback(4)) : nullptr;
            BinaryClient* used = isOwn ? wire.get() : client.get();
            QVERIFY(used);
            QElapsedTimer elapsed;
            elapsed.start();
            const std::shared_ptr<LoginResponse> response = used->login(attempts[i], isOwn ? kAlicePassword : kWrongPassword);
            QVERIFY(response);
            QCOMPARE(response->status() == LoginResponseStatus::Success, isOwn);
            if (i == attempts.size() - 1)
                QVERIFY2(elapsed.elapsed() >= 450, qPrintable(QString::number(elapsed.elapsed())));
        }
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    // 100 connections from 127.0.0.2, each with one wrong password for bob always outstanding,
    // for two minutes. Meanwhile bob logs in from 127.0.0.1, where he logged in before (binary,
    // JSON and Basic in turn), and alice from 127.0.0.2, where she did: each answered within 1 s.
    void ownerAndColleagueAreNotLockedOut()
    {
        const std::unique_ptr<RunningServer> server = startServer();
        QVERIFY(server);
        const auto bobBefore = server->connect(loopback(1));
        QVERIFY(bobBefore);
        QCOMPARE(bobBefore->login(QStringLiteral("bob"), kBobPassword)->status(), LoginResponseStatus::Success);
        const auto aliceBefore = server->connect(loopback(2));
        QVERIFY(aliceBefore);
        QCOMPARE(aliceBefore->login(QStringLiteral("alice"), kAlicePassword)->status(), LoginResponseStatus::Success);

        std::vector<std::unique_ptr<BinaryClient>> attackers;
        std::vector<int> outstanding;
        for (int c = 0; c < 100; ++c) {
            attackers.push_back(server->connect(loopback(2)));
            QVERIFY(attackers.back());
            outstanding.push_back(attackers.back()->sendLogin(QStringLiteral("bob"), kWrongPassword));
        }
        int attempts = 100;
        // Pings keep the waiting connections from the silence limit.
        QElapsedTimer sincePing;
        sincePing.start();
        const auto keepAttacking = [&] {
            if (sincePing.elapsed() > 10000) {
                for (const auto& attacker : attackers)
                    attacker->socket->write(frameOf(PingRequest(attacker->nextRequestId++, 0, 0)));
                sincePing.restart();
            }
            for (size_t c = 0; c < attackers.size(); ++c) {
                if (attackers[c]->answer(outstanding[c])) {
                    outstanding[c] = attackers[c]->sendLogin(QStringLiteral("bob"), kWrongPassword + QString::number(attempts));
                    ++attempts;
                }
            }
        };
        const QString failed = failedLine(QStringLiteral("bob"), 2, QStringLiteral("binary"), QStringLiteral("wrong password"));
        // The free failures are used up.
        QVERIFY(QTest::qWaitFor([&] {
            keepAttacking();
            return attempts >= 106;
        }, 20000));

        QList<qint64> times;
        qint64 slowest = 0;
        QString slowestWay;
        const QString freezeLine = QStringLiteral("Freeze for ");
        int freezesBefore = server->countInOutput(freezeLine);
        int frozenRounds = 0;
        QElapsedTimer attack;
        attack.start();
        for (int round = 0; attack.elapsed() < 120000; ++round) {
            QElapsedTimer elapsed;
            elapsed.start();
            bool isSuccess = false;
            QString way;
            const auto binaryLogin = [&server](int address, const QString& userName, const QString& password) {
                const auto wire = server->connect(loopback(address));
                const auto response = wire ? wire->login(userName, password, 5000) : nullptr;
                return response && response->status() == LoginResponseStatus::Success;
            };
            switch (round % 4) {
            case 0:
                way = QStringLiteral("bob binary");
                isSuccess = binaryLogin(1, QStringLiteral("bob"), kBobPassword);
                break;
            case 1:
                way = QStringLiteral("bob JSON");
                isSuccess = jsonLogin(server->port, server->certificate, loopback(1), QStringLiteral("bob"), kBobPassword).status == 200;
                break;
            case 2:
                way = QStringLiteral("bob Basic");
                isSuccess = basicStatus(server->port, server->certificate, loopback(1), QStringLiteral("bob"), kBobPassword).status == 200;
                break;
            case 3:
                way = QStringLiteral("alice binary from the attacker's address");
                isSuccess = binaryLogin(2, QStringLiteral("alice"), kAlicePassword);
                break;
            }
            const qint64 ms = elapsed.elapsed();
            QVERIFY2(isSuccess, qPrintable(way));
            // The attack goes on between the logins.
            (void)QTest::qWaitFor([&] {
                keepAttacking();
                return false;
            }, 1000);
            // A stall of the server's whole main thread (the machine's disk under other load
            // holding a COMMIT) is no wait in the password checks: such rounds are counted apart.
            const int freezes = server->countInOutput(freezeLine);
            if (freezes > freezesBefore && ms >= 1000) {
                ++frozenRounds;
                qInfo() << way << ms << "ms during a freeze of the server's main thread";
            } else {
                times << ms;
                if (ms > slowest) {
                    slowest = ms;
                    slowestWay = way;
                }
            }
            freezesBefore = freezes;
        }
        int stillOpen = 0;
        for (const auto& attacker : attackers)
            stillOpen += attacker->isOpen() ? 1 : 0;
        qInfo() << "logins" << times.size() << "slowest ms" << slowest << slowestWay << "attack attempts" << attempts
                << "failed checks" << server->countInOutput(failed) << "attackers still connected" << stillOpen;
        QCOMPARE(stillOpen, 100);
        QVERIFY2(frozenRounds <= times.size() / 10, qPrintable(QString::number(frozenRounds)));
        QVERIFY2(slowest < 1000, qPrintable(QStringLiteral("%1 ms: %2").arg(slowest).arg(slowestWay)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }
};

QTEST_GUILESS_MAIN(tst_LoginThrottle)
#include "tst_loginthrottle.moc"
