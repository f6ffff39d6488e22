// A COMMIT that fails loses every write of its turn, so nothing of that turn may have told a
// client otherwise: binary answers become CommonError answers with the commit text, JSON replies
// 500, and the turn's events reach neither binary clients nor the WebSocket stream. The COMMIT is
// made to fail for real: a deferred foreign key that a trigger on TEXT_MESSAGE breaks, which
// SQLite checks at COMMIT only. Once the trigger is gone the next post goes through, and it is
// the first thing the other clients hear.

#include <test_support/TestMain.h>

#include "TlsTestPeer.h"
#include "WebFixture.h"

#include <http_request_processor/impl/HttpRequestProcessorImpl.h>
#include <http_request_processor/impl/WebSocketServer.h>
#include <network_message_processor/NetworkMessageProcessor.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <storage/CommitGate.h>
#include <storage_impl/StorageImpl.h>
#include <tcp_connection/TcpConnection.h>

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace client_server_protocol;
using namespace http_request_processor_impl;

namespace
{
// Drives a server living in this process from both sides of the COMMIT: clients post over sockets
// or curl, while SQL run through the fixture decides whether the turn's COMMIT succeeds. The first
// test method breaks commits, posts, mends them and posts again, and its order matters because
// each reading relies on the state before it. The second watches the commit gate directly, with no
// failure. Both depend on the event loop: a turn's COMMIT, and whatever waits for it, happens only
// once the loop runs again.
const QString kCommitterPassword = QStringLiteral("Secret-1!");

// The parent table stays empty, so -1 never finds its row. Deferred, that violation lets the
// INSERT itself succeed and surfaces at COMMIT; an immediate key would fail the statement instead
// and test another path.
const QString kBreakCommits = QStringLiteral(
    "CREATE TABLE COMMIT_BREAKER_PARENT (ID INTEGER PRIMARY KEY);"
    "CREATE TABLE COMMIT_BREAKER (PARENT_ID INTEGER REFERENCES COMMIT_BREAKER_PARENT(ID) DEFERRABLE INITIALLY DEFERRED);"
    "CREATE TRIGGER COMMIT_BREAKER_ON_TEXT AFTER INSERT ON TEXT_MESSAGE BEGIN INSERT INTO COMMIT_BREAKER VALUES (-1); END;");
// Dropping the trigger is enough: the rows it put into COMMIT_BREAKER were rolled back with their
// transactions, so no violation is left behind.
const QString kMendCommits = QStringLiteral("DROP TRIGGER COMMIT_BREAKER_ON_TEXT;");

CreateTextMessageRequest postText(int requestId, qint64 roomId, const QString& text)
{
    return CreateTextMessageRequest(requestId, roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text,
                                    QByteArray());
}
} // namespace

class tst_FailedCommit : public QObject
{
    Q_OBJECT

    std::unique_ptr<WebFixture> m_web;

    bool runSql(const QString& sql) { return m_web->runSql(sql); }

    // The pattern goes into the SQL unescaped, so pass only plain literals without quotes. "lost%"
    // counts each text that begins with "lost", while "kept" has no wildcard and must match the
    // whole text.
    int storedTextCount(const QString& likePattern)
    {
        return m_web->queryNumber(
            QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE WHERE CAST(TEXT_MESSAGE_TEXT AS TEXT) LIKE '%1'").arg(likePattern));
    }

    // An unreadable file gives an empty list, and value(0) then a null certificate rather than a
    // failed index.
    QSslCertificate caCertificate() const { return QSslCertificate::fromPath(m_web->caFile()).value(0); }

    // The cast is unchecked: it holds only while the fixture's processor is an
    // HttpRequestProcessorImpl.
    WebSocketServer* webSockets() const
    {
        return static_cast<HttpRequestProcessorImpl*>(m_web->processor())->webSocketServer();
    }

private Q_SLOTS:
    // Runs before each test method, so a trigger or message left by one never reaches the next.
    // The processor is connected before any client exists, so no binary request can arrive
    // unheard.
    void init()
    {
        m_web = std::make_unique<WebFixture>();
        QVERIFY(m_web->isReady());
        auto* processor = new NetworkMessageProcessor(m_web->server(), m_web->server());
        connect(m_web->server(), &KorvelServer::networkMessage, processor, &NetworkMessageProcessor::onNetworkMessage);
        m_web->addUserWithPassword(1, kCommitterPassword);
        m_web->addUserWithPassword(2, kCommitterPassword);
        m_web->addRoom(10, {1, 2});
        // Gives the event loop a pass, so that a COMMIT still due from the set-up is not mixed
        // into the first turn of a test.
        QTest::qWait(1);
    }

    // The clients are locals of the test methods and are gone by now, so the server is destroyed
    // after them.
    void cleanup() { m_web.reset(); }

    void answersBecomeErrorsAndEventsAreDropped()
    {
        const std::unique_ptr<TestClient> poster = m_web->connectClient(true, caCertificate());
        const std::unique_ptr<TestClient> member = m_web->connectClient(true, caCertificate());
        QVERIFY(poster && member);
        m_web->bind(*poster, m_web->createSession(1, ClientType::LinuxDesktop));
        m_web->bind(*member, m_web->createSession(2, ClientType::LinuxDesktop));
        const QString memberCookie = m_web->login(QStringLiteral("user2"), kCommitterPassword);
        QVERIFY(!memberCookie.isEmpty());
        QProcess stream;
        m_web->startEventStream(&stream, memberCookie, 1);
        // The stream must be connected before the first post: an event sent earlier would be
        // missed, and its absence would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(webSockets()->connectionCount(), 1, 60000);
        // The trigger fires on TEXT_MESSAGE alone, so the login further down can still store what
        // it needs while posts fail.
        QVERIFY(runSql(kBreakCommits));

        // Three posts pipelined on the binary connection, one through the JSON API.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("FOREIGN KEY constraint failed")));
        // ignoreMessage also demands its message: the test fails if it never comes, so these two
        // lines prove that a COMMIT really failed.
        QTest::ignoreMessage(QtCriticalMsg, "The writes of the failed transaction are rolled back.");
        for (int i = 1; i <= 3; ++i)
            poster->socket->write(frameOf(postText(i, 10, QStringLiteral("lost %1").arg(i))));
        for (int i = 1; i <= 3; ++i) {
            // The list holds what came before the answer as well, which is how an event that
            // slipped out ahead of it would be noticed.
            const QList<QSharedPointer<NetworkMessage>> read = poster->readUntil(NetworkMessageType::CreateTextMessageResponse);
            QVERIFY(!read.isEmpty() && read.constLast());
            for (const auto& message : read)
                QVERIFY(message && message->type() != NetworkMessageType::TextMessageCreatedEvent);
            // The type is checked before the cast below, which checks nothing itself.
            QCOMPARE(read.constLast()->type(), NetworkMessageType::CreateTextMessageResponse);
            const auto& answer = static_cast<const CreateTextMessageResponse&>(*read.constLast());
            // Answers keep the order of the requests, so the first read must carry id 1, the
            // second 2 and the third 3.
            QCOMPARE(answer.requestId(), i);
            QCOMPARE(answer.error(), ResponseError::commonError(CommitGate::failedCommitText()));
        }

        // The JSON post fails in a turn of its own, and the expectations above are used up by the
        // first failure, so both are set again.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("FOREIGN KEY constraint failed")));
        QTest::ignoreMessage(QtCriticalMsg, "The writes of the failed transaction are rolled back.");
        const QString token = m_web->login(QStringLiteral("user1"), kCommitterPassword);
        QVERIFY(!token.isEmpty());
        const CurlReply reply = m_web->curl(QStringLiteral("/api/v1/rooms/10/messages"),
                                            {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-H"),
                                             QStringLiteral("Authorization: Bearer ") + token,
                                             QStringLiteral("--data-binary"), QStringLiteral("{\"content\":\"lost json\"}")});
        QCOMPARE(reply.status, 500);
        QCOMPARE(reply.json().value(QStringLiteral("errorText")).toString(), CommitGate::failedCommitText());
        // One pattern covers both ways in: "lost 1" to "lost 3" from the binary connection and
        // "lost json" from curl.
        QCOMPARE(storedTextCount(QStringLiteral("lost%")), 0);
        // The memory over the database forgot the lost writes too.
        QVERIFY(m_web->engine()->textMessageEngine()->latestTextMessageInRoom(10).isNull());

        QVERIFY(runSql(kMendCommits));
        poster->socket->write(frameOf(postText(4, 10, QStringLiteral("kept"))));
        const QList<QSharedPointer<NetworkMessage>> kept = poster->readUntil(NetworkMessageType::CreateTextMessageResponse);
        QVERIFY(!kept.isEmpty() && kept.constLast());
        const auto& keptAnswer = static_cast<const CreateTextMessageResponse&>(*kept.constLast());
        QCOMPARE(keptAnswer.error(), ResponseError());
        // Counting is sound only after the answer has been read, since a successful answer waits
        // for the COMMIT.
        QCOMPARE(storedTextCount(QStringLiteral("kept")), 1);

        // What the others hear first is the kept message: nothing of the failed turns.
        const QList<QSharedPointer<NetworkMessage>> heard = member->readUntil(NetworkMessageType::TextMessageCreatedEvent);
        QVERIFY(!heard.isEmpty() && heard.constLast());
        QCOMPARE(heard.constLast()->type(), NetworkMessageType::TextMessageCreatedEvent);
        const auto& event = static_cast<const TextMessageCreatedEvent&>(*heard.constLast());
        QCOMPARE(event.textMessage().text(), QStringLiteral("kept"));
        // Matching ids tie the event to this very row, not just to a message with the same text.
        QCOMPARE(event.textMessage().textMessageId(), keptAnswer.createdTextMessageId());
        for (const auto& message : heard)
            QVERIFY(message && message->type() != NetworkMessageType::ServerErrorEvent);

        const QDeadlineTimer patience(60000);
        // The loop spins instead of blocking on the process, because the server that feeds the
        // stream needs this thread's event loop.
        while (stream.state() != QProcess::NotRunning && !patience.hasExpired())
            QTest::qWait(5);
        const QList<QByteArray> lines = stream.readAllStandardOutput().trimmed().split('\n');
        // An event from a failed turn would add a line or take the place of the kept one at index
        // 1.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QByteArray("open"));
        const QJsonObject first = QJsonDocument::fromJson(lines.at(1)).object();
        QCOMPARE(first.value(QStringLiteral("type")).toString(), QStringLiteral("TextMessagesCreated"));
        QCOMPARE(first[QStringLiteral("data")][QStringLiteral("messages")][0][QStringLiteral("text")].toString(),
                 QStringLiteral("kept"));
    }

    void readOnlyTurnsDoNotWait()
    {
        // Nothing written: the gate never holds, so what is sent goes to the worker at once. (An
        // answer of success: refusals go at once anyway.)
        const std::unique_ptr<TestClient> client = m_web->connectClient(true, caCertificate());
        QVERIFY(client);
        QVERIFY(!m_web->storage()->commitGate()->isHolding());
        int requested = 0;
        // Counts only the type sent below, so other traffic on the connection cannot disturb the
        // numbers.
        connect(client->connection.data(), &TcpConnection::sendToClientRequested, this,
                [&requested](const OutgoingMessagePtr& message) {
                    if (message->message().type() == NetworkMessageType::DeleteTextMessageResponse)
                        ++requested;
                });
        client->connection->sendToClient(DeleteTextMessageResponse(1));
        // Checked without spinning the loop, so the count of 1 shows the message was passed on
        // inside sendToClient itself.
        QCOMPARE(requested, 1);
        // A write holds it until the turn's COMMIT on the next pass.
        m_web->engine()->textMessageEngine()->createTextMessage(1, 10, 0, TextMessageType::Regular,
                                                                TextMarkupType::TextPlain, QStringLiteral("held"),
                                                                TextMessageProperties());
        QVERIFY(m_web->storage()->commitGate()->isHolding());
        client->connection->sendToClient(DeleteTextMessageResponse(2));
        // Still 1: the second answer waits behind the write. QTRY_COMPARE then runs the loop, the
        // COMMIT goes through and the count reaches 2.
        QCOMPARE(requested, 1);
        QTRY_COMPARE(requested, 2);
        QVERIFY(!m_web->storage()->commitGate()->isHolding());
    }
};

KORVEL_TEST_CLASS(tst_FailedCommit)
#include "tst_failedcommit.moc"
