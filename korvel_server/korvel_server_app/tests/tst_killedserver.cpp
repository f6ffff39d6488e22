// Nothing acknowledged is lost: the built server in a child process on a fresh storage folder, the
// administrator posting text messages over TLS with up to 16 requests in flight, SIGKILL a random
// 0-20 ms after the n-th answer (early, middle, late), a restart on the same folder, four kills a
// row. After each restart every message the client was told of (answer or event) is stored with
// its text, the ids it saw are never handed to another message, and the database is sound.
// KORVEL_KILL_TEST_SERVER names another server program to run it against.

#include <test_support/TestMain.h>

#include "BuiltServerClient.h"
#include "ServerProcess.h"
#include "TestServerCertificate.h"

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>

#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

using namespace client_server_protocol;

namespace
{
const QString kKilledAdminPassword = QStringLiteral("Admin-pass-1");
constexpr int kInFlight = 16;
constexpr int kKillsPerRow = 4;
} // namespace

class tst_KilledServer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QString m_storage;
    std::unique_ptr<ServerProcess> m_server;
    quint16 m_port = 0;
    QSslCertificate m_certificate;
    // Every message id the client heard of, with its text.
    QHash<qint64, QString> m_told;

    QString databasePath() const { return m_storage + QStringLiteral("/korvel_server_database_v9.db"); }

    bool startServer()
    {
        m_server = std::make_unique<ServerProcess>(m_home.path());
        const QByteArray other = qgetenv("KORVEL_KILL_TEST_SERVER");
        if (!other.isEmpty())
            m_server->setProgram(QString::fromLocal8Bit(other));
        m_server->environment().insert(QStringLiteral("KORVEL_ADMIN_PASSWORD"), kKilledAdminPassword);
        m_server->start(ServerProcess::listenOn(m_storage));
        if (!m_server->waitForOutput(QStringLiteral("Waiting for incoming connections."))) {
            qWarning().noquote() << m_server->output();
            return false;
        }
        m_port = listeningPort(m_server->output());
        m_certificate = presentedCertificate(m_port);
        return m_port != 0 && !m_certificate.isNull();
    }

    // The first room the user is a member of.
    qint64 roomOf(qint64 userId)
    {
        const QList<QStringList> rows = sqliteRows(
            databasePath(),
            QStringLiteral("SELECT ROOM_ID FROM USER_TO_ROOM_RELATION WHERE USER_ID = %1 ORDER BY ROOM_ID LIMIT 1").arg(userId));
        return rows.size() == 1 ? rows[0][0].toLongLong() : 0;
    }

    // Every message the client was told of is stored with its text.
    void verifyStored()
    {
        QHash<qint64, QString> stored;
        for (const QStringList& row :
             sqliteRows(databasePath(), QStringLiteral("SELECT TEXT_MESSAGE_ID, CAST(TEXT_MESSAGE_TEXT AS TEXT) FROM TEXT_MESSAGE")))
            stored.insert(row.value(0).toLongLong(), row.value(1));
        int missing = 0;
        for (auto it = m_told.cbegin(); it != m_told.cend(); ++it) {
            if (stored.value(it.key()) != it.value()) {
                ++missing;
                qWarning().noquote() << "told of" << it.key() << it.value() << "but stored" << stored.value(it.key());
            }
        }
        QCOMPARE(missing, 0);
        QCOMPARE(sqliteRows(databasePath(), QStringLiteral("PRAGMA integrity_check")),
                 QList<QStringList>{{QStringLiteral("ok")}});
    }

    // Remembers what the message tells; false when it gives a known id to another text.
    bool tell(qint64 id, const QString& text)
    {
        const auto it = m_told.constFind(id);
        if (it != m_told.cend() && it.value() != text) {
            qWarning().noquote() << "id" << id << "was" << it.value() << "and is now" << text;
            return false;
        }
        m_told.insert(id, text);
        return true;
    }

    // Posts with kInFlight requests in flight until the server is gone, killing it a random
    // 0-20 ms after the answer number `killAfter` (none: posts `count` one by one and stops).
    void post(const QString& label, int killAfter, int count = 0)
    {
        const std::unique_ptr<Client> admin = Client::login(m_port, m_certificate, QStringLiteral("admin"), kKilledAdminPassword);
        QVERIFY(admin);
        const qint64 roomId = roomOf(admin->userId);
        QVERIFY(roomId > 0);
        const bool kills = killAfter > 0;
        const int window = kills ? kInFlight : 1;
        QHash<int, QString> textByRequest;
        int sent = 0;
        int answered = 0;
        bool killed = false;
        const qint64 pid = m_server->processId();
        for (;;) {
            while (textByRequest.size() < window && (kills || sent < count)) {
                const int requestId = admin->nextRequestId++;
                const QString text = QStringLiteral("%1 message %2").arg(label).arg(++sent);
                textByRequest.insert(requestId, text);
                admin->send(CreateTextMessageRequest(requestId, roomId, 0, TextMessageType::Regular,
                                                     TextMarkupType::TextPlain, text, QByteArray()));
            }
            if (textByRequest.isEmpty())
                break;
            const std::shared_ptr<NetworkMessage> message = admin->next();
            if (!message)
                break;
            if (message->type() == NetworkMessageType::TextMessageCreatedEvent) {
                const TextMessage& created = static_cast<const TextMessageCreatedEvent&>(*message).textMessage();
                QVERIFY(tell(created.textMessageId(), created.text()));
                continue;
            }
            if (message->type() != NetworkMessageType::CreateTextMessageResponse)
                continue;
            const auto& answer = static_cast<const CreateTextMessageResponse&>(*message);
            const QString text = textByRequest.take(answer.requestId());
            QCOMPARE(answer.error(), ResponseError());
            QVERIFY(tell(answer.createdTextMessageId(), text));
            if (kills && ++answered == killAfter && !killed) {
                killed = true;
                QTimer::singleShot(QRandomGenerator::global()->bounded(21), [pid] { ::kill(pid_t(pid), SIGKILL); });
            }
        }
        if (kills) {
            QVERIFY(m_server->waitForFinished());
            QCOMPARE(m_server->exitStatus(), QProcess::CrashExit);
        }
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    void acknowledgedMessagesOutliveAKill_data()
    {
        QTest::addColumn<int>("killAfter");
        QTest::newRow("early") << 1;
        QTest::newRow("middle") << 60;
        QTest::newRow("late") << 250;
    }

    void acknowledgedMessagesOutliveAKill()
    {
        QFETCH(int, killAfter);
        m_storage = m_home.filePath(QString::fromLatin1(QTest::currentDataTag()));
        m_told.clear();
        // The kills are the point, not the first start: ours makes no key pair.
        if (qEnvironmentVariableIsEmpty("KORVEL_KILL_TEST_SERVER"))
            QVERIFY(storeTestSelfSignedCertificate(m_storage));
        for (int kill = 1; kill <= kKillsPerRow; ++kill) {
            QVERIFY(startServer());
            if (kill > 1)
                verifyStored();
            if (!QTest::currentTestFailed())
                post(QStringLiteral("kill %1").arg(kill), killAfter);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(startServer());
        verifyStored();
        // New messages get new ids: tell() refuses any id already heard of with another text.
        if (!QTest::currentTestFailed())
            post(QStringLiteral("after"), 0, 20);
        if (!QTest::currentTestFailed())
            verifyStored();
        QVERIFY(m_server->signalAndWait(SIGTERM));
    }
};

KORVEL_TEST_CLASS(tst_KilledServer)
#include "tst_killedserver.moc"
