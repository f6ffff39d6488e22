// Bounds across the connections of the built server, each case bounded in time: connections past
// the bound per address or in all are closed at accept; a connection without a session may send
// frames up to the pre-session limit, which the largest session-less request of a client still
// fits; floods of large frames from anonymous connections hold little memory; and what
// connections held goes back to the system once they have closed.

#include <test_support/TestMain.h>

#include "BuiltServer.h"
#include "BuiltServerClient.h"
#include "FrameFlood.h"
#include "TlsTestPeer.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/NetworkMessageType.h>
#include <client_server_protocol/src/OptionMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <qtaux_core/serialization/DataFrame.h>
#include <tcp_connection/impl/TcpSocketWorker.h>

#include <QDeadlineTimer>
#include <QtEndian>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

#include <sys/resource.h>

using namespace client_server_protocol;

namespace
{
constexpr qint64 kBoundsMiB = 1024 * 1024;
constexpr int kPreSessionLimit = tcp_connection_impl::TcpSocketWorker::PreSessionMaxDataLength;

// Polls `done` while serving the event loop; false when the time ran out first.
template <typename Done>
bool eventually(Done done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

QHostAddress loopback(int last)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(last));
}

// A connection that has not logged in, for raw frames.
std::unique_ptr<Client> anonymous(const BuiltServer& server, const QHostAddress& from = {})
{
    auto client = std::make_unique<Client>();
    client->socket = connectTlsClient(server.port, server.certificate, from);
    return client->socket ? std::move(client) : nullptr;
}

// Connections from `from` until the server refuses one; a refusal while fewer than `bound` are
// open is retried, since the connection that read the certificate may not have gone yet.
std::vector<std::unique_ptr<QSslSocket>> fill(const BuiltServer& server, const QHostAddress& from, int bound)
{
    std::vector<std::unique_ptr<QSslSocket>> open;
    for (int retries = 0; retries < 50 && int(open.size()) <= bound;) {
        std::unique_ptr<QSslSocket> socket = connectTlsClient(server.port, server.certificate, from);
        if (socket) {
            open.push_back(std::move(socket));
        } else if (int(open.size()) < bound) {
            ++retries;
            QTest::qWait(200);
        } else {
            break;
        }
    }
    return open;
}

// The login message whose frame data is exactly `dataBytes` long (a password of that many
// characters less the rest), or an empty one when it cannot be.
QByteArray loginOfSize(int dataBytes)
{
    const auto login = [](int passwordLength) {
        return LoginRequest(7, QStringLiteral("bob"), QString(passwordLength, u'p'), ClientType::LinuxDesktop, QString(),
                            false);
    };
    const int base = int(login(0).toByteArray(false).size());
    const LoginRequest padded = login(dataBytes - base);
    return padded.toByteArray(false).size() == dataBytes ? frameOf(padded) : QByteArray();
}

QByteArray frameHeader(qint32 dataLength)
{
    QByteArray header = DataFrame::signature();
    char numbers[8] = {};
    qToLittleEndian<qint32>(dataLength, numbers);
    header.append(numbers, sizeof numbers);
    return header;
}
} // namespace

class tst_ConnectionBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The floods hold thousands of sockets here and in the server, which inherits the limit.
        rlimit limit{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &limit) == 0);
        limit.rlim_cur = limit.rlim_max;
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &limit) == 0);
        if (limit.rlim_cur < 8000)
            QSKIP("the floods need 8000 open files; the hard limit is lower");
    }

    void connectionsPastTheBoundAreRefused_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("bound");
        QTest::addColumn<bool>("isOtherAddressAdmitted");
        QTest::newRow("per address") << QStringList{QStringLiteral("--max-connections-per-address"), QStringLiteral("3")}
                                     << 3 << true;
        QTest::newRow("in all") << QStringList{QStringLiteral("--max-connections"), QStringLiteral("3")} << 3 << false;
    }

    // The bound's connections are served; the next is closed at accept, so its TLS handshake
    // fails; one connection closing makes room for one more.
    void connectionsPastTheBoundAreRefused()
    {
        QFETCH(QStringList, options);
        QFETCH(int, bound);
        QFETCH(bool, isOtherAddressAdmitted);
        const std::unique_ptr<BuiltServer> server = BuiltServer::start(options);
        QVERIFY(server);
        std::vector<std::unique_ptr<QSslSocket>> open = fill(*server, loopback(1), bound);
        QCOMPARE(int(open.size()), bound);
        QVERIFY(!connectTlsClient(server->port, server->certificate, loopback(1)));
        QCOMPARE(bool(connectTlsClient(server->port, server->certificate, loopback(2))), isOtherAddressAdmitted);
        QVERIFY(server->process->output().contains(QStringLiteral("A connection from 127.0.0.1 was refused")));

        // The admitted ones still work.
        for (const auto& socket : open) {
            QByteArray buffer;
            socket->write(frameOf(PingRequest(1, 0, 0)));
            QCOMPARE(readEnvelopes(socket.get(), buffer, 1).size(), 1);
        }
        open.pop_back();
        std::unique_ptr<QSslSocket> again;
        QVERIFY(eventually([&] { return bool(again = connectTlsClient(server->port, server->certificate, loopback(1))); },
                           10000));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    // An office behind one address, its bound raised: every client's login at once is checked,
    // none refused unchecked by the password queue's own bounds.
    void loginsOfOneAddressAtOnceAreAllChecked()
    {
        constexpr int kClients = 300;
        const std::unique_ptr<BuiltServer> server =
            BuiltServer::start({QStringLiteral("--max-connections-per-address"), QString::number(2 * kClients)});
        QVERIFY(server);
        const std::vector<std::unique_ptr<QSslSocket>> open =
            connectTlsClients(kClients, server->port, server->certificate, loopback(3));
        QCOMPARE(int(open.size()), kClients);
        for (const auto& socket : open)
            socket->write(frameOf(LoginRequest(1, QStringLiteral("bob"), BuiltServer::kBobPassword,
                                               ClientType::LinuxDesktop, QString(), false)));
        int succeeded = 0;
        for (const auto& socket : open) {
            QByteArray buffer;
            const QList<QByteArray> envelopes = readEnvelopes(socket.get(), buffer, 1);
            // The answer comes first; events of the new session may follow it.
            QVERIFY(!envelopes.isEmpty());
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(envelopes.first()));
            QVERIFY(message && message->type() == NetworkMessageType::LoginResponse);
            if (static_cast<const LoginResponse&>(*message).status() == LoginResponseStatus::Success)
                ++succeeded;
        }
        QCOMPARE(succeeded, kClients);
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void floodOfLargeFrames_data()
    {
        QTest::addColumn<int>("connections");
        QTest::addColumn<int>("addresses");
        QTest::addColumn<bool>("isLoggedIn");
        QTest::addColumn<qint32>("frameDataLength");
        QTest::addColumn<qint64>("sentDataBytes");
        // 0: the connections may hold what the protocol lets them; only the return is bounded.
        QTest::addColumn<qint64>("peakGrowthBound");
        QTest::newRow("256 anonymous, 8 MB frames") << 256 << 2 << false << qint32(8000000) << qint64(8000000 - 1)
                                                   << 256 * kBoundsMiB;
        // While its data passes, each holds about 45 KB in the TLS stack (its buffer of encrypted
        // input, which never shrinks, is sized by the socket's reads; a record being decrypted;
        // the TLS state): 120 to 175 MB on two cores or many. With the socket's reads unbounded
        // until the hand-off, the TLS input buffers took 300 MB on many cores and 480 MB on two.
        // A mebibyte of each frame is still 3 GiB in all, twelve times the bound, were the frames
        // held; and each connection's skip goes past its header through many reads and TLS
        // records, far more than the 45 KB it may hold, so what a skip keeps is in the figure.
        QTest::newRow("3000 anonymous, 1 MiB of a frame")
            << 3000 << 12 << false << qint32(DataFrame::MaxDataLength) << kBoundsMiB << 256 * kBoundsMiB;
        QTest::newRow("64 logged in, 8 MiB frames")
            << 64 << 1 << true << qint32(DataFrame::MaxDataLength) << qint64(DataFrame::MaxDataLength - 1) << qint64(0);
    }

    // Every connection sends a frame's header and all but the end of its data, and stays. Without
    // a session the frames are refused at their header, so the server holds little; while they
    // are open another client logs in at once; after they closed, the server's memory is back
    // within 64 MB of where it started.
    void floodOfLargeFrames()
    {
        QFETCH(int, connections);
        QFETCH(int, addresses);
        QFETCH(bool, isLoggedIn);
        QFETCH(qint32, frameDataLength);
        QFETCH(qint64, sentDataBytes);
        QFETCH(qint64, peakGrowthBound);
        // The frames of one account past its bound are cut off by design; this flood is about
        // what the workers hold for its 64 connections, so the account may hold them all.
        const std::unique_ptr<BuiltServer> server = BuiltServer::start(
            isLoggedIn ? QStringList{QStringLiteral("--hold-limit"), QStringLiteral("account=1G")} : QStringList());
        QVERIFY(server);
        // The worker and handshake threads exist before the start level is read.
        QVERIFY(Client::login(server->port, server->certificate, QStringLiteral("alice"), BuiltServer::kAlicePassword));
        QTest::qWait(500);
        const qint64 rssBefore = server->residentBytes();

        FrameFlood::Plan plan;
        plan.port = server->port;
        plan.certificate = server->certificate;
        plan.connections = connections;
        for (int i = 0; i < addresses; ++i)
            plan.from.append(loopback(10 + i));
        if (isLoggedIn) {
            plan.userName = QStringLiteral("bob");
            plan.password = BuiltServer::kBobPassword;
        }
        plan.head = frameHeader(frameDataLength);
        plan.fillerBytes = sentDataBytes;
        auto flood = std::make_unique<FrameFlood>(plan);
        qint64 rssPeak = rssBefore;
        const QDeadlineTimer deadline(120000);
        while (!flood->isOver() && !deadline.hasExpired()) {
            rssPeak = qMax(rssPeak, server->residentBytes());
            // A server that holds the frames would hold many GB: stop it at the bound.
            if (peakGrowthBound > 0 && rssPeak - rssBefore >= peakGrowthBound)
                break;
            QTest::qWait(50);
        }
        const FrameFlood::Figures& figures = flood->figures();
        qInfo() << "sent whole" << figures.sentWhole.load() << "failed" << figures.failed.load() << "MB sent"
                << figures.bytesSent.load() / kBoundsMiB << "RSS before MB" << rssBefore / kBoundsMiB << "peak growth MB"
                << (rssPeak - rssBefore) / kBoundsMiB;
        if (peakGrowthBound > 0)
            QVERIFY2(rssPeak - rssBefore < peakGrowthBound, qPrintable(QString::number((rssPeak - rssBefore) / kBoundsMiB)));
        QVERIFY2(flood->isOver(), "the flood did not end in time");
        QCOMPARE(figures.sentWhole.load(), connections);
        if (isLoggedIn)
            QCOMPARE(figures.loggedIn.load(), connections);

        QVERIFY(Client::login(server->port, server->certificate, QStringLiteral("alice"), BuiltServer::kAlicePassword));
        rssPeak = qMax(rssPeak, server->residentBytes());
        flood.reset();
        qint64 rssAfter = 0;
        const bool isBack = eventually(
            [&] {
                rssAfter = server->residentBytes();
                return rssAfter - rssBefore < 64 * kBoundsMiB;
            },
            20000);
        qInfo() << "peak growth MB" << (rssPeak - rssBefore) / kBoundsMiB << "after the close MB" << (rssAfter - rssBefore) / kBoundsMiB;
        QVERIFY2(isBack, qPrintable(QString::number((rssAfter - rssBefore) / kBoundsMiB)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void sessionlessRequestsAtTheirLongestFit_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("requestId");
        QTest::addColumn<int>("answerType");
        // Every field at the longest a real client sends: names and passwords as the validators
        // allow them, a host name of 253 characters, an address of 254, a generous device token.
        const QString name(128, u'n');
        const QString password(128, u'p');
        const QString email = QString(64, u'e') + QLatin1Char('@') + QString(189, u'd');
        const QString token(4096, u't');
        FlatSet<qint16> everyType;
        for (const NetworkMessageType type : NetworkMessageType::allValues())
            everyType.insert(qint16(type.value()));
        QTest::newRow("handshake listing every type")
            << frameOf(HandshakeRequest(1, 21, HostPort(QString(253, u'h'), 65535), everyType)) << 1
            << int(NetworkMessageType::HandshakeResponse);
        QTest::newRow("login with every field") << frameOf(LoginRequest(2, name, password, ClientType::Android, token, true))
                                                << 2 << int(NetworkMessageType::LoginResponse);
        QTest::newRow("self-registration with every field")
            << frameOf(UserSelfRegistrationRequest(3, name, password, email, QString(64, u'7'))) << 3
            << int(NetworkMessageType::UserSelfRegistrationResponse);
        QTest::newRow("verification code check with every field")
            << frameOf(CheckEmailAddressVerificationCodeRequest(4, name, email, QString(64, u'7'))) << 4
            << int(NetworkMessageType::CheckEmailAddressVerificationCodeResponse);
        QTest::newRow("login at the limit") << loginOfSize(kPreSessionLimit) << 7 << int(NetworkMessageType::LoginResponse);
        QTest::newRow("login one byte past the limit") << loginOfSize(kPreSessionLimit + 1) << 7 << 0;
    }

    // On a connection that has not logged in, each is answered; the frame just past the limit is
    // refused as an oversize frame is, and the connection goes on.
    void sessionlessRequestsAtTheirLongestFit()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, requestId);
        QFETCH(int, answerType);
        QVERIFY(!frame.isEmpty());
        const qint64 dataBytes = frame.size() - DataFrame::HeaderSize;
        qInfo() << "frame data bytes" << dataBytes << "of" << kPreSessionLimit;
        if (!m_server) {
            m_server = BuiltServer::start();
            QVERIFY(m_server);
        }
        const std::unique_ptr<Client> client = anonymous(*m_server);
        QVERIFY(client);
        const qsizetype outputBefore = m_server->process->output().size();
        client->socket->write(frame);
        client->socket->flush();
        if (answerType != 0) {
            QVERIFY(dataBytes <= kPreSessionLimit);
            const auto type = NetworkMessageType(static_cast<NetworkMessageType::Value>(answerType));
            std::shared_ptr<NetworkMessage> answer;
            while ((answer = client->next()) && answer->type() != type) {
            }
            QVERIFY2(answer, qPrintable(m_server->process->output().right(2000)));
            QCOMPARE(static_cast<const Response&>(*answer).requestId(), requestId);
            return;
        }
        QVERIFY(eventually(
            [&] { return m_server->process->output().indexOf(QStringLiteral("Invalid dataLength:"), outputBefore) >= 0; },
            15000));
        const auto pong = client->ask<PingResponse>(PingRequest(8, 0, 0));
        QVERIFY(pong);
        for (const auto& message : client->inbox)
            QVERIFY(message->type() != NetworkMessageType::LoginResponse);
    }

    // Logged in, the same connection takes frames up to the full limit at once.
    void framesAfterLoginTakeTheFullLimit()
    {
        if (!m_server) {
            m_server = BuiltServer::start();
            QVERIFY(m_server);
        }
        const std::unique_ptr<Client> alice = Client::login(m_server->port, m_server->certificate,
                                                            QStringLiteral("alice"), BuiltServer::kAlicePassword);
        QVERIFY(alice);
        // A text message of 1 MiB to a room she is not in: read and answered with its refusal.
        const auto answer = alice->ask<CreateTextMessageResponse>(CreateTextMessageRequest(
            alice->nextRequestId++, 999999, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QString(kBoundsMiB, u'a'),
            QByteArray()));
        QVERIFY(answer);
    }

    void cleanupTestCase()
    {
        if (m_server)
            QVERIFY(m_server->process->signalAndWait(SIGTERM));
        m_server.reset();
    }

private:
    std::unique_ptr<BuiltServer> m_server;
};

KORVEL_TEST_CLASS(tst_ConnectionBounds)
#include "tst_connectionbounds.moc"
