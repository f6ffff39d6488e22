// The control channel against a python stand-in for the control server over TLS on 127.0.0.1:
// pings, the initial information, the administrator account commands, reconnection after a close,
// and refused peers (an unknown CA, a certificate for another name) whose commands are never read.

#include <korvel_server_core/control_executor/KorvelServerControlExecutor.h>

#include <korvel_server_control/src/CreateOrUpdateAdminAccountCommand.h>
#include <korvel_server_control/src/NetworkMessage.h>
#include <korvel_server_control/src/ServerInitialInfoRequest.h>
#include <korvel_server_control/src/ServerInitialInfoResponse.h>
#include <korvel_server_control/src/ServerErrorEvent.h>

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>
#include <qtaux_network/CaCertificateLoader.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/LogCapture.h>
#include <test_support/TestCertificates.h>
#include <test_support/TestMain.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel_server_control_protocol;

namespace
{

// The python peer, driven by its standard input and read line by line from its output.
class FakeControlServer
{
public:
    // Returns false when no PORT line comes within waitFor's ten seconds, since an empty text
    // converts to port 0.
    bool start(const QString& certificate, const QString& key)
    {
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(KORVEL_FAKE_CONTROL_SERVER), certificate, key});
        const QString port = waitFor(QStringLiteral("PORT "));
        m_port = quint16(port.toUInt());
        return m_port != 0;
    }
    ~FakeControlServer()
    {
        // End of input lets the script finish by itself and kill ends one that is stuck; the wait
        // keeps QProcess from being destroyed while its child still runs.
        m_process.closeWriteChannel();
        m_process.kill();
        m_process.waitForFinished(3000);
    }

    quint16 port() const { return m_port; }
    // Hex keeps a binary message on one line: a byte 0x0A inside it travels as "0a" and cannot end
    // the command early.
    void send(const NetworkMessage& message) { m_process.write("SEND " + message.toByteArray().toHex() + "\n"); }
    void close() { m_process.write("CLOSE\n"); }

    // The rest of the first line (from now on) that starts with `prefix`; empty after the time-out.
    QString waitFor(const QString& prefix, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            // Lines before the match are consumed, and lines after it stay buffered for the next
            // call. That is why a second wait for CONNECTED can only be met by a second
            // connection.
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_seen << line;
                // Matching at the start keeps DISCONNECTED from passing for CONNECTED. A line with
                // nothing after the prefix gives a single space, so that an empty result still
                // means a time-out.
                if (line.startsWith(prefix))
                    return line.mid(prefix.size()).isEmpty() ? QStringLiteral(" ") : line.mid(prefix.size());
            }
            // Tested after the buffer is drained, so a line that has already arrived is found even
            // when the time is up.
            if (deadline.hasExpired())
                return {};
            // Waiting on the process alone would starve the executor, which was made on this
            // thread: processEvents runs its timers and sockets between waits of at most 20 ms.
            m_process.waitForReadyRead(20);
            QCoreApplication::processEvents();
        }
    }
    // Includes the lines that waitFor skipped, so a test can also check what happened between two
    // matches.
    QStringList seen() const { return m_seen; }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QStringList m_seen;
};

} // namespace

// The engine and the certificates are shared by the tests, while each test or data row starts a
// peer and an executor of its own.
class tst_ControlExecutor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The CAs of this certificate set and of m_otherName are loaded as trusted; that of
    // m_untrusted is not, which is what makes its peer unknown.
    TestCertificates m_trusted;
    TestCertificates m_otherName;
    TestCertificates m_untrusted;
    std::unique_ptr<Engine> m_engine;

    // The executor has no parent, so the caller must own it. The tests declare it after the peer,
    // so it is destroyed first. The second address, with port 7777, is not connected to here: it
    // is what the initial information reports.
    KorvelServerControlExecutor* makeExecutor(quint16 port, KorvelServerControlIntervals intervals = {})
    {
        auto* executor = KorvelServerControlExecutor::create(m_engine.get(), HostPort(QStringLiteral("127.0.0.1"), port),
                                                             HostPort(QStringLiteral("127.0.0.1"), 7777), nullptr,
                                                             intervals);
        executor->start();
        return executor;
    }
    // Short enough for a test to see several pings and a retry within its waits.
    // closeGivesOneReconnect leaves these out because it checks the default delay.
    static KorvelServerControlIntervals quick()
    {
        KorvelServerControlIntervals intervals;
        intervals.pingMs = 300;
        intervals.maxReconnectSeconds = 1;
        return intervals;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_trusted.make(m_dir.filePath(QStringLiteral("trusted"))));
        QVERIFY(m_otherName.make(m_dir.filePath(QStringLiteral("other")), {QStringLiteral("control.example.com")}));
        QVERIFY(m_untrusted.make(m_dir.filePath(QStringLiteral("untrusted"))));
        // The other name's CA is trusted too: only its host name is wrong.
        CaCertificateLoader::loadExtraCaCertificates({m_trusted.caCertificateFile(), m_otherName.caCertificateFile()});
        // Set before any account is created, so that the password hashes made in these tests use
        // this cost.
        PasswordHash::setCost({8, 1, 1});
        auto* storage = new StorageImpl(m_dir.filePath(QStringLiteral("korvel.db")), nullptr);
        m_engine.reset(Engine::create(createStorageCache(storage, nullptr), nullptr));
    }

    void cleanupTestCase() { m_engine.reset(); }

    void pingsAndInitialInformation()
    {
        FakeControlServer server;
        QVERIFY(server.start(m_trusted.serverCertificateFile(), m_trusted.serverKeyFile()));
        std::unique_ptr<KorvelServerControlExecutor> executor(makeExecutor(server.port(), quick()));
        QVERIFY(!server.waitFor(QStringLiteral("CONNECTED")).isEmpty());
        // A ping at once and one per tick: type 10, request id, time, process id: 25 bytes.
        for (int i = 0; i < 2; ++i) {
            // The two passes cover the ping sent on connecting and the first one from the timer,
            // 300 ms later with quick().
            const QByteArray ping = QByteArray::fromHex(server.waitFor(QStringLiteral("FRAME ")).toLatin1());
            QCOMPARE(ping.size(), 25);
            QCOMPARE(NetworkMessage::typeFromByteArray(ping), NetworkMessageType::PingRequest);
        }

        server.send(ServerInitialInfoRequest(7));
        QByteArray answer;
        // Pings keep arriving between the request and its answer, so frames of other types are
        // skipped. A time-out gives an empty answer, which fails the check inside the loop and
        // ends it.
        while (NetworkMessage::typeFromByteArray(answer) != NetworkMessageType::ServerInitialInfoResponse) {
            answer = QByteArray::fromHex(server.waitFor(QStringLiteral("FRAME ")).toLatin1());
            QVERIFY(!answer.isEmpty());
        }
        // The loop has established the message type, which is what the static_cast below relies
        // on.
        std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(answer));
        const auto* info = static_cast<ServerInitialInfoResponse*>(message.get());
        QCOMPARE(info->requestId(), 7);
        // The executor runs in the test's own process, so the process id and working directory
        // must be the test's own.
        QCOMPARE(info->processId(), QCoreApplication::applicationPid());
        QCOMPARE(info->workingDirectory(), QDir::currentPath());
        QCOMPARE(info->host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(info->port(), quint16(7777));
    }

    void administratorAccount()
    {
        FakeControlServer server;
        QVERIFY(server.start(m_trusted.serverCertificateFile(), m_trusted.serverKeyFile()));
        LogCapture log;
        std::unique_ptr<KorvelServerControlExecutor> executor(makeExecutor(server.port(), quick()));
        QVERIFY(!server.waitFor(QStringLiteral("CONNECTED")).isEmpty());
        UserEngine* users = m_engine->userEngine();

        // Upper-case hex is accepted; anything but 40 hex digits is refused.
        server.send(CreateOrUpdateAdminAccountCommand(QStringLiteral("boss"), QStringLiteral("not a digest"), 1));
        server.send(CreateOrUpdateAdminAccountCommand(QStringLiteral("boss"), PasswordHash::sha1Hex(QStringLiteral("first")).toUpper(), 1));
        // Commands are handled in the order sent, so once the account exists the malformed one
        // before it has been dealt with too. The count of exactly one refusal further down depends
        // on this.
        QTRY_VERIFY(!users->findUserByUserName(QStringLiteral("boss")).isNull());
        const User created = users->findUserByUserName(QStringLiteral("boss"));
        QVERIFY(created.isAdmin());
        QCOMPARE(created.status(), UserStatus::Active);
        QCOMPARE(created.properties().nickname(), QStringLiteral("Administrator"));
        // The command carried just a SHA-1 digest, but what is stored is an argon2id hash, and
        // verify still accepts the plain password against it.
        QVERIFY(created.passwordHash().startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(PasswordHash::verify(QStringLiteral("first"), created.passwordHash()));
        QVERIFY(log.texts(QtInfoMsg).contains(QStringLiteral("Admin account created: User name: boss")));
        QCOMPARE(log.texts(QtCriticalMsg).filter(QStringLiteral("not 40 hex digits")).size(), 1);

        // Older than the account: ignored. Newer: only the password and the time change.
        server.send(CreateOrUpdateAdminAccountCommand(QStringLiteral("boss"), PasswordHash::sha1Hex(QStringLiteral("second")),
                                                      created.lastModifiedUtcMillis()));
        // The command before this one carries the account's own time and this one five
        // milliseconds more, so only this one can produce the time the next line waits for.
        server.send(CreateOrUpdateAdminAccountCommand(QStringLiteral("boss"), PasswordHash::sha1Hex(QStringLiteral("third")),
                                                      created.lastModifiedUtcMillis() + 5));
        QTRY_VERIFY(users->findUserByUserName(QStringLiteral("boss")).lastModifiedUtcMillis() == created.lastModifiedUtcMillis() + 5);
        const User updated = users->findUserByUserName(QStringLiteral("boss"));
        QVERIFY(PasswordHash::verify(QStringLiteral("third"), updated.passwordHash()));
        // An update must not look like a new account: creation time, properties and the
        // administrator flag stay as they were.
        QCOMPARE(updated.createdUtcMillis(), created.createdUtcMillis());
        QCOMPARE(updated.properties(), created.properties());
        QVERIFY(updated.isAdmin());

        // A message the executor does not serve, and an error event.
        server.send(ServerInitialInfoResponse(3, 1, QStringLiteral("/"), QStringLiteral("h"), 1));
        server.send(ServerErrorEvent(QStringLiteral("quota exceeded")));
        // 13 is the type number of the response sent above. The connection survives the unexpected
        // message, since the error event sent after it is still handled.
        QTRY_VERIFY(log.texts(QtCriticalMsg).contains(QStringLiteral("Unexpected NetworkMessageType: 13")));
        QTRY_VERIFY(log.texts(QtWarningMsg).contains(QStringLiteral("quota exceeded")));
    }

    void closeGivesOneReconnect()
    {
        FakeControlServer server;
        QVERIFY(server.start(m_trusted.serverCertificateFile(), m_trusted.serverKeyFile()));
        LogCapture log;
        // The default intervals are used because the delay itself is checked below.
        std::unique_ptr<KorvelServerControlExecutor> executor(makeExecutor(server.port()));
        QVERIFY(!server.waitFor(QStringLiteral("CONNECTED")).isEmpty());
        server.close();
        // The wait of 8 seconds covers the longest delay accepted below, 5 seconds, and leaves
        // time for the handshake.
        QVERIFY(!server.waitFor(QStringLiteral("CONNECTED"), 8000).isEmpty());
        // One close must schedule one attempt; a second line here would mean that the same loss
        // was handled twice.
        const QStringList attempts = log.texts(QtDebugMsg).filter(QStringLiteral("Next connection attempt will occur in ~"));
        QCOMPARE(attempts.size(), 1);
        // Split at spaces and counted from 0, "Next" is field 0 and the lone "~" is field 6, so
        // the seconds are field 7. Text that is not a number converts to 0 and fails the range
        // check.
        const int seconds = attempts.first().section(QLatin1Char(' '), 7, 7).toInt();
        QVERIFY2(seconds >= 1 && seconds <= 5, qPrintable(attempts.first()));
        QCOMPARE(server.seen().filter(QStringLiteral("DISCONNECTED")).size(), 1);
    }

    void refusedPeers_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("unknown CA") << QStringLiteral("untrusted");
        QTest::newRow("another host name") << QStringLiteral("other");
    }

    void refusedPeers()
    {
        QFETCH(QString, which);
        // Both peers present a well-formed certificate, so the two rows differ in the reason for
        // refusal: the issuer for one, the host name for the other.
        const TestCertificates& certificates = which == QLatin1String("untrusted") ? m_untrusted : m_otherName;
        FakeControlServer server;
        QVERIFY(server.start(certificates.serverCertificateFile(), certificates.serverKeyFile()));
        LogCapture log;
        std::unique_ptr<KorvelServerControlExecutor> executor(makeExecutor(server.port(), quick()));
        QTRY_VERIFY_WITH_TIMEOUT(!log.texts(QtCriticalMsg).filter(QStringLiteral("Control server certificate refused:")).isEmpty(), 10000);
        // A refusal is treated as a failed connection, not as the end: the executor still plans
        // another attempt. More than one may have been logged by now, hence the lower bound.
        QTRY_VERIFY_WITH_TIMEOUT(log.texts(QtDebugMsg).filter(QStringLiteral("Next connection attempt will occur in ~")).size() >= 1, 5000);
        // The handshake never completed, so no command could reach the engine.
        QVERIFY(!server.seen().contains(QStringLiteral("CONNECTED")));
        QVERIFY(m_engine->userEngine()->findUserByUserName(QStringLiteral("intruder")).isNull());
    }
};

KORVEL_TEST_CLASS(tst_ControlExecutor)
#include "tst_controlexecutor.moc"
