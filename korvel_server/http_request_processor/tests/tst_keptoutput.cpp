// Only what the database kept leaves the server. Two ways lose writes for real here: a trigger
// that aborts one statement in the middle of an event (the event is rolled back while its turn
// goes on), and a deferred foreign key that a trigger breaks, which SQLite checks at COMMIT only
// (the whole turn is lost). Clients are real TLS and HTTP clients; the program's event delivery is
// the one the server program runs every event through.

#include "TlsTestPeer.h"
#include "WebFixture.h"

#include <http_request_processor/impl/HttpRequestProcessorImpl.h>
#include <http_request_processor/impl/WebSocketServer.h>
#include <http_server_core/HttpRequestContext.h>
#include <http_server_core/HttpServer.h>
#include <korvel_server_app/StorageEventDelivery.h>
#include <korvel_server_core/SslCertificateManager.h>
#include <korvel_server_core/sessions/UserSessionPool.h>
#include <network_message_processor/NetworkMessageProcessor.h>

#include <attachment_file_storage/AttachmentFileStorage.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <storage/CommitGate.h>
#include <storage_impl/StorageImpl.h>
#include <tcp_connection/TcpConnection.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

using namespace client_server_protocol;
using http_request_processor_impl::WebSocketServer;

namespace
{
// One password for all the users made here, in the fixture's hashed form and in the legacy form
// alike.
const QString kPassword = QStringLiteral("Secret-1!");

// The fixture whose storage the application's event delivery works on; null between tests.
ServerFixture* s_fixture = nullptr;

// Wraps the delivery of events so that the storage sees where each one begins and ends. This is
// what lets a failed statement undo its own event only. Code called straight from a test slot is
// not an event and does not pass through here.
class ScopedDeliveryApplication : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;

    // Qt calls this for posted events, for those sent with sendEvent() and for those of nested
    // event loops, so calls can be nested.
    bool notify(QObject* receiver, QEvent* event) override
    {
        // Without a fixture there is no storage to work on. Events of other threads go straight
        // through too, so the scope is only entered in the thread the application lives in.
        if (!s_fixture || QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        // The delivery itself is handed over as a function, so the scope can act before and after
        // it; its result goes back to Qt unchanged.
        return deliverInStorageEventScope(s_fixture->storage(), s_fixture->storageCache(), receiver,
                                          [&] { return QCoreApplication::notify(receiver, event); });
    }
};

// Breaks the COMMIT of every turn that runs the statement the trigger's event names.
QString breakCommitsOn(const QString& triggerEvent)
{
    // The row with -1 points to a parent that does not exist. As the key is deferred, the insert
    // and the statement that fired the trigger both succeed, and only the COMMIT fails. For
    // "DELETE ON ATTACHMENT" that is each turn that deletes an attachment row. The tables may
    // exist already, but the trigger may not, so a second call needs kMendCommits first.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS COMMIT_BREAKER_PARENT (ID INTEGER PRIMARY KEY);"
                          "CREATE TABLE IF NOT EXISTS COMMIT_BREAKER (PARENT_ID INTEGER REFERENCES "
                          "COMMIT_BREAKER_PARENT(ID) DEFERRABLE INITIALLY DEFERRED);"
                          "CREATE TRIGGER COMMIT_BREAKER_TRIGGER AFTER %1 BEGIN INSERT INTO COMMIT_BREAKER "
                          "VALUES (-1); END;")
        .arg(triggerEvent);
}
// Dropping the trigger is enough. The tables can stay: the offending row went with the rolled-back
// transaction, so the next COMMIT finds nothing broken.
const QString kMendCommits = QStringLiteral("DROP TRIGGER COMMIT_BREAKER_TRIGGER;");

QList<NetworkMessageType> typesOf(const QList<QSharedPointer<NetworkMessage>>& messages)
{
    // A null message counts as Unknown, so it takes its place in the list instead of being read
    // through.
    QList<NetworkMessageType> types;
    for (const auto& message : messages)
        types << (message ? message->type() : NetworkMessageType(NetworkMessageType::Unknown));
    return types;
}

// Shared, so that it outlives the list it came from.
QSharedPointer<const Response> lastResponse(const QList<QSharedPointer<NetworkMessage>>& messages)
{
    // An empty list, a null at the end or a last message that is no response gives null. Callers
    // therefore check the pointer before they look into the answer.
    if (messages.isEmpty() || !messages.constLast() || !messages.constLast()->isResponse())
        return {};
    return messages.constLast().staticCast<const Response>();
}
} // namespace

// The tests share one pattern. The starting state is committed first, then a trigger makes the
// next write fail, then the work is done, and at the end both sides are checked: what the clients
// received, and what the database and the engine hold. Several then remove the trigger and repeat
// the request, to show that the failure left nothing behind. Each test gets a fresh fixture and so
// a fresh trigger-free database.
class tst_KeptOutput : public QObject
{
    Q_OBJECT

    std::unique_ptr<WebFixture> m_web;

    bool runSql(const QString& sql) { return m_web->runSql(sql); }
    int count(const QString& sql) { return m_web->queryNumber(sql); }

    WebSocketServer* webSockets() const
    {
        // The cast is unchecked and relies on the fixture's processor being this implementation.
        return static_cast<http_request_processor_impl::HttpRequestProcessorImpl*>(m_web->processor())->webSocketServer();
    }

    // value(0) gives a null certificate when the file yields none, where indexing an empty list
    // would not be allowed.
    QSslCertificate caCertificate() const { return QSslCertificate::fromPath(m_web->caFile()).value(0); }

    // Returns a client that already has a session of the given user. When the connection fails the
    // result is null and no session is made, so callers verify it first.
    std::unique_ptr<TestClient> boundClient(qint64 userId)
    {
        std::unique_ptr<TestClient> client = m_web->connectClient(true, caCertificate());
        if (client)
            m_web->bind(*client, m_web->createSession(userId, ClientType::LinuxDesktop));
        return client;
    }

    // Posts as user 1 in room 10. Parent 0 makes a message of its own, while a message id makes a
    // reply to it. The write goes through the engine, so it takes part in the current turn like
    // any other.
    qint64 post(qint64 parentId, const QString& text)
    {
        return m_web->engine()->textMessageEngine()->createTextMessage(
            1, 10, parentId, TextMessageType::Regular, TextMarkupType::TextPlain, text, TextMessageProperties());
    }

    // Runs the event loop until the gate lets go, which is when the turn's COMMIT has been tried,
    // whether or not it succeeded. On a timeout the macro returns from this helper only: the test
    // is marked as failed, but its slot goes on.
    void waitForCommit() { QTRY_VERIFY(!m_web->storage()->commitGate()->isHolding()); }

    // A user whose password is still stored in the legacy form: its login rewrites it, a write.
    void addLegacyUser(qint64 userId)
    {
        // The name follows the id, so user 3 logs in as "user3".
        m_web->engine()->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                       PasswordHash::sha1Hex(kPassword), UserStatus::Active, false,
                                                       UserProperties(), 1, 1));
    }

private Q_SLOTS:
    void init()
    {
        m_web = std::make_unique<WebFixture>();
        QVERIFY(m_web->isReady());
        // Set only once the fixture is ready, so events during its construction are delivered
        // without a storage scope.
        s_fixture = m_web.get();
        auto* processor = new NetworkMessageProcessor(m_web->server(), m_web->server());
        // Client requests arrive as this signal of the server; the tests that write frames to a
        // socket depend on the answers that come from here.
        connect(m_web->server(), &KorvelServer::networkMessage, processor, &NetworkMessageProcessor::onNetworkMessage);
        m_web->addUserWithPassword(1, kPassword);
        m_web->addUserWithPassword(2, kPassword);
        m_web->addRoom(10, {1, 2});
        // The users and the room must be stored before a test adds its trigger; otherwise a
        // failing COMMIT would take them along.
        waitForCommit();
    }

    void cleanup()
    {
        // Cleared before the fixture goes: its destruction can deliver events, and these must not
        // enter a scope on a storage that is being destroyed.
        s_fixture = nullptr;
        m_web.reset();
    }

    // A discussion is deleted reply by reply, each delete told to the room, before its first
    // message; when that last delete fails, the replies come back and nobody was told.
    void eventRolledBackInTheMiddle()
    {
        const qint64 top = post(0, QStringLiteral("top"));
        const qint64 reply1 = post(top, QStringLiteral("reply 1"));
        const qint64 reply2 = post(top, QStringLiteral("reply 2"));
        // The three messages are committed here, so a later rollback returns to them and not to an
        // empty room.
        waitForCommit();
        // One client asks for the delete and the other, of the second member, only listens, so
        // both the answer and the broadcast can be checked.
        const std::unique_ptr<TestClient> poster = boundClient(1);
        const std::unique_ptr<TestClient> member = boundClient(2);
        QVERIFY(poster && member);
        // The member's event stream too.
        const QString memberCookie = m_web->login(QStringLiteral("user2"), kPassword);
        QVERIFY(!memberCookie.isEmpty());
        QProcess stream;
        m_web->startEventStream(&stream, memberCookie, 1000);
        // The stream runs in a process of its own and takes time to connect. Events from before it
        // is connected would never reach it, and the check at the end would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(webSockets()->connectionCount(), 1, 60000);
        // The trigger refuses the first message only. The two replies are deleted before it, so
        // the failure comes when part of the work is already done and its events are already made.
        QVERIFY(runSql(QStringLiteral("CREATE TRIGGER POISON BEFORE DELETE ON TEXT_MESSAGE WHEN OLD.TEXT_MESSAGE_ID = %1 "
                                      "BEGIN SELECT RAISE(ABORT, 'poisoned delete'); END;")
                           .arg(top)));

        // The request goes through the real socket, so it is handled inside one event and can be
        // rolled back as such. The 7 must come back in the answer.
        poster->socket->write(frameOf(DeleteTextMessageRequest(7, top)));
        const QList<QSharedPointer<NetworkMessage>> answered = poster->readUntil(NetworkMessageType::DeleteTextMessageResponse);
        // readUntil() also returns what came before the answer, so a delete event sent too early
        // would be in this list.
        QVERIFY(!typesOf(answered).contains(NetworkMessageType::TextMessageDeletedEvent));
        const QSharedPointer<const Response> answer = lastResponse(answered);
        QVERIFY(answer);
        QCOMPARE(answer->type(), NetworkMessageType::DeleteTextMessageResponse);
        QCOMPARE(answer->requestId(), 7);
        // The text is the one for a failed event. A turn lost at COMMIT has another,
        // failedCommitText(), so this also shows that only the event was undone.
        QCOMPARE(answer->error(), ResponseError(ResponseErrorCode::ServerError, CommitGate::failedEventText()));
        QVERIFY(!typesOf(member->readUpToMarker()).contains(NetworkMessageType::TextMessageDeletedEvent));
        // Stored and remembered as before the request.
        waitForCommit();
        // Database and engine are asked separately: the count reads the table, the lookups below
        // go through the engine, which must not go on believing in deletes that were undone.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE")), 3);
        QVERIFY(!m_web->engine()->textMessageEngine()->findTextMessageByTextMessageId(reply1).isNull());
        QVERIFY(!m_web->engine()->textMessageEngine()->findTextMessageByTextMessageId(reply2).isNull());

        // The next request finds all three and deletes them.
        QVERIFY(runSql(QStringLiteral("DROP TRIGGER POISON;")));
        // The same request again, now without the trigger. It can only succeed if the first
        // attempt left all three messages in place.
        poster->socket->write(frameOf(DeleteTextMessageRequest(8, top)));
        const QSharedPointer<const Response> kept = lastResponse(poster->readUntil(NetworkMessageType::DeleteTextMessageResponse));
        QVERIFY(kept);
        QCOMPARE(kept->error(), ResponseError());
        // One event for each of the two replies and one for the first message.
        QCOMPARE(typesOf(member->readUpToMarker()).count(NetworkMessageType::TextMessageDeletedEvent), 3);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE")), 0);

        // Every delete the stream tells of, up to the next post: only the kept ones.
        post(0, QStringLiteral("after"));
        QByteArray output;
        const QDeadlineTimer patience(60000);
        // The post above marks the end of what the stream has to show. The other two conditions
        // keep the loop from hanging when the process ends or nothing comes for a minute.
        while (!output.contains("TextMessagesCreated") && stream.state() != QProcess::NotRunning && !patience.hasExpired()) {
            QTest::qWait(5);
            output += stream.readAllStandardOutput();
        }
        stream.kill();
        // Waits for the killed process to end, since QProcess must not be destroyed while it still
        // runs.
        stream.waitForFinished();
        QList<qint64> deleted;
        for (const QByteArray& line : output.split('\n')) {
            // A line that is not a whole JSON object gives an empty object here, has no type and
            // is passed over.
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (event.value(QStringLiteral("type")).toString() == QLatin1String("TextMessageDeleted"))
                deleted << event[QStringLiteral("data")][QStringLiteral("messageId")].toInteger();
        }
        // The order and the number both matter. Had the failed attempt leaked, the list would
        // start with reply1 and reply2 and then name them again.
        QCOMPARE(deleted, (QList<qint64>{reply1, reply2, top}));
    }

    // An answer made while its turn holds the gate is sent after the COMMIT, and a room's messages
    // answer reads its texts only then: what a later event of the same turn deleted, moved to
    // another room or edited is as stored by then, and the answer is whole JSON.
    void heldMessagesAnswerReadsWhatItsTurnLeft()
    {
        // The room that one message is moved to. Only room 10 is asked for, so the moved message
        // must vanish from the answer.
        m_web->addRoom(11, {1});
        const qint64 kept = post(0, QStringLiteral("kept"));
        // A text of 204800 characters, deleted before the answer is read, so none of it may
        // appear.
        const qint64 deleted = post(0, QString(200 * 1024, QLatin1Char('d')));
        const qint64 moved = post(0, QStringLiteral("moved"));
        const qint64 edited = post(0, QStringLiteral("before"));
        waitForCommit();
        const QString sessionId = m_web->login(QStringLiteral("user1"), kPassword);
        QVERIFY(!sessionId.isEmpty());
        waitForCommit();
        // The server object is looked up among the processor's children, because the test needs
        // the very signal that the processor itself listens to.
        auto* httpServer = m_web->processor()->findChild<HttpServer*>();
        QVERIFY(httpServer);
        TextMessageEngine* messages = m_web->engine()->textMessageEngine();
        // Connected after the processor: runs once the request was answered, in its turn.
        bool changed = false;
        // Slots of one signal run in the order they were connected. By the time this one runs, the
        // answer exists but is held, and the changes below still belong to its turn.
        const QMetaObject::Connection later = connect(httpServer, &HttpServer::httpRequest, this, [&] {
            if (changed)
                return;
            // Only the first request triggers the changes. A second one would find the deleted
            // message gone.
            changed = true;
            messages->deleteTextMessage(deleted);
            TextMessage message = messages->findTextMessageByTextMessageId(moved);
            // Moving means storing the same message with another room: all values are taken over
            // except the room, now 11, the parent and the modification time, which grows by 1.
            messages->updateTextMessage(TextMessage(moved, message.userId(), 11, 0, message.textMessageType(),
                                                    message.textMarkupType(), message.text(), message.properties(),
                                                    message.createdUtcMillis(), message.lastModifiedUtcMillis() + 1));
            message = messages->findTextMessageByTextMessageId(edited);
            // The new text has quotes in it, so the late reading must also escape what it finds.
            message.setText(QStringLiteral("after \"edit\""));
            messages->updateTextMessage(message);
        });
        // As a write earlier in the turn would.
        m_web->storage()->commitGate()->hold();
        // The gate is already held when the request arrives, so the answer has to wait for the
        // COMMIT. Without the hold it could go out before the slot above has changed anything.
        const CurlReply reply = m_web->curl(QStringLiteral("/api/v1/rooms/10/messages"),
                                            {QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + sessionId});
        // The slot refers to local variables, so it must be gone before this test returns.
        disconnect(later);
        QVERIFY(changed);
        QCOMPARE(reply.status, 200);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(reply.body, &error);
        // A body cut short or with a gap where a message was dropped does not parse; the parser's
        // own reason is then printed.
        QVERIFY2(!document.isNull(), qPrintable(error.errorString()));
        QList<qint64> ids;
        QStringList texts;
        for (const QJsonValue& message : document.object().value(QStringLiteral("messages")).toArray()) {
            ids << message[QStringLiteral("messageId")].toInteger();
            texts << message[QStringLiteral("text")].toString();
        }
        // The messages that stay keep their order; the deleted one and the moved one leave no
        // empty entry.
        QCOMPARE(ids, (QList<qint64>{kept, edited}));
        QCOMPARE(texts, (QStringList{QStringLiteral("kept"), QStringLiteral("after \"edit\"")}));
    }

    // The attachment's row comes back with a failed COMMIT, and so must its file.
    void failedCommitKeepsTheAttachmentFile()
    {
        const qint64 message = post(0, QStringLiteral("with a file"));
        AttachmentEngine* attachments = m_web->engine()->attachmentEngine();
        const QByteArray content("the bytes of the attachment");
        // The row comes first because its id names the file that is written next. The size must
        // agree with the content.
        const qint64 attachmentId = attachments->createAttachment(message, QStringLiteral("a.bin"), content.size()).attachmentId();
        QVERIFY(AttachmentFileStorage::instance(m_web->server())->writeAttachmentFile(attachmentId, content));
        // Uploading is skipped, so the state that a finished upload would reach is set by hand.
        attachments->updateAttachmentState(attachmentId, AttachmentState::ReadyForDownloadFromServerToClient);
        waitForCommit();
        // From here on each deletion of an attachment row makes its turn fail, and only at COMMIT,
        // when the deletion already looks done.
        QVERIFY(runSql(breakCommitsOn(QStringLiteral("DELETE ON ATTACHMENT"))));

        // Both messages are logged when the COMMIT fails, inside waitForCommit(). They are
        // announced before the deletion, and the test fails if either does not come, which proves
        // that the COMMIT really was lost.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("FOREIGN KEY constraint failed")));
        QTest::ignoreMessage(QtCriticalMsg, "The writes of the failed transaction are rolled back.");
        // The call itself succeeds. Removing the file already here would lose it for good, since a
        // rollback restores rows but not files.
        attachments->deleteAttachment(attachmentId);
        waitForCommit();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ATTACHMENT WHERE ATTACHMENT_ID = %1").arg(attachmentId)), 1);
        // Basic credentials go with the one request, so no login is needed first.
        const QString basicAuth = QStringLiteral("Authorization: Basic ")
                                  + QString::fromLatin1(QStringLiteral("user2:%1").arg(kPassword).toUtf8().toBase64());
        const CurlReply file =
            m_web->curl(QStringLiteral("/api/v1/attachments/%1/a.bin").arg(attachmentId), {QStringLiteral("-H"), basicAuth});
        QCOMPARE(file.status, 200);
        // Fetching the file compares its bytes and shows more than a row with the right state: the
        // content is still on disk.
        QCOMPARE(file.body, content);
    }

    // A push announces a message: none for one that is not stored.
    void failedCommitQueuesNoPush()
    {
        m_web->engine()->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(true));
        // A phone session of user 2, the member who did not write the message.
        m_web->createSession(2, ClientType::Android, QStringLiteral("member-phone"));
        waitForCommit();
        QVERIFY(runSql(breakCommitsOn(QStringLiteral("INSERT ON TEXT_MESSAGE"))));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("FOREIGN KEY constraint failed")));
        QTest::ignoreMessage(QtCriticalMsg, "The writes of the failed transaction are rolled back.");
        post(0, QStringLiteral("lost"));
        waitForCommit();
        // Something that must not happen cannot be waited for, so the event loop runs for a moment
        // to let a wrongly queued push show itself.
        QTest::qWait(10);
        QCOMPARE(m_web->pushes()->enqueuedTextMessages.size(), 0);

        QVERIFY(runSql(kMendCommits));
        // The same post without the trigger must queue one push. This shows that pushes work in
        // this setup and that the zero above was due to the lost message.
        post(0, QStringLiteral("kept"));
        waitForCommit();
        QTRY_COMPARE(m_web->pushes()->enqueuedTextMessages.size(), 1);
    }

    // The login's answer becomes an error with its turn: the session it made goes too, and the
    // same connection logs in again.
    void failedCommitUndoesABinaryLogin()
    {
        // This user's login is a write, because it replaces the legacy hash. A user with the
        // current form would give the trigger nothing to react to.
        addLegacyUser(3);
        waitForCommit();
        const std::unique_ptr<TestClient> client = m_web->connectClient(true, caCertificate());
        QVERIFY(client);
        // The password itself is right; only storing the new hash fails, and with it the turn in
        // which the session was made.
        QVERIFY(runSql(breakCommitsOn(QStringLiteral("UPDATE ON USER"))));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("FOREIGN KEY constraint failed")));
        QTest::ignoreMessage(QtCriticalMsg, "The writes of the failed transaction are rolled back.");
        client->socket->write(
            frameOf(LoginRequest(1, QStringLiteral("user3"), kPassword, ClientType::LinuxDesktop, QString(), false)));
        const QSharedPointer<const Response> lost = lastResponse(client->readUntil(NetworkMessageType::LoginResponse));
        QVERIFY(lost);
        // readUntil() waited for the login response, which is what makes the cast valid. Any
        // status but Success will do here.
        QVERIFY(static_cast<const LoginResponse&>(*lost).status() != LoginResponseStatus::Success);
        // The answer can arrive before the session is cleared away, so this waits instead of
        // checking once.
        QTRY_VERIFY(m_web->sessions()->userSessionsByUserId(3).isEmpty());
        // The connection has to stay open and belong to no session; a leftover session id would
        // name a session that no longer exists.
        QVERIFY(client->connection && client->connection->userSessionId().isEmpty());

        QVERIFY(runSql(kMendCommits));
        // Sent on the same socket. The hash is still the legacy one, so this login writes again,
        // and this time the write is kept.
        client->socket->write(
            frameOf(LoginRequest(2, QStringLiteral("user3"), kPassword, ClientType::LinuxDesktop, QString(), false)));
        const QSharedPointer<const Response> retried = lastResponse(client->readUntil(NetworkMessageType::LoginResponse));
        QVERIFY(retried);
        const auto& login = static_cast<const LoginResponse&>(*retried);
        QCOMPARE(login.status(), LoginResponseStatus::Success);
        QCOMPARE(m_web->sessions()->userSessionsByUserId(3).size(), 1);
        // Exactly one session exists, and the client, the pool and the connection agree on it.
        QCOMPARE(client->connection->userSessionId(), login.userSessionId());
    }

    // The login's own write (the legacy hash rewritten) fails in the password check's answer, an
    // event of the check queue: the login is answered, and the queue goes on for the next one.
    void loginWhoseWriteFailsIsAnswered()
    {
        addLegacyUser(3);
        waitForCommit();
        const std::unique_ptr<TestClient> client = m_web->connectClient(true, caCertificate());
        QVERIFY(client);
        // Unlike the broken COMMIT, this trigger fails the UPDATE itself, so the error strikes
        // inside the event that handles the checked password, and that event alone is undone.
        QVERIFY(runSql(QStringLiteral("CREATE TRIGGER POISON BEFORE UPDATE ON USER "
                                      "BEGIN SELECT RAISE(ABORT, 'poisoned update'); END;")));
        client->socket->write(
            frameOf(LoginRequest(1, QStringLiteral("user3"), kPassword, ClientType::LinuxDesktop, QString(), false)));
        const QSharedPointer<const Response> lost = lastResponse(client->readUntil(NetworkMessageType::LoginResponse));
        QVERIFY(lost);
        // The answer must belong to the request: without the right id the client would wait on for
        // a reply.
        QCOMPARE(lost->requestId(), 1);
        QVERIFY(static_cast<const LoginResponse&>(*lost).status() != LoginResponseStatus::Success);
        QTRY_VERIFY(m_web->sessions()->userSessionsByUserId(3).isEmpty());

        QVERIFY(runSql(QStringLiteral("DROP TRIGGER POISON;")));
        // Were the check queue still waiting for the failed login, this second one would never be
        // answered and the read below would not find a response.
        client->socket->write(
            frameOf(LoginRequest(2, QStringLiteral("user3"), kPassword, ClientType::LinuxDesktop, QString(), false)));
        const QSharedPointer<const Response> retried = lastResponse(client->readUntil(NetworkMessageType::LoginResponse));
        QVERIFY(retried);
        QCOMPARE(static_cast<const LoginResponse&>(*retried).status(), LoginResponseStatus::Success);
    }

    void failedCommitSetsNoCookie()
    {
        addLegacyUser(3);
        waitForCommit();
        // The same failure as for the binary login, now over HTTP, where success would also hand
        // out a cookie.
        QVERIFY(runSql(breakCommitsOn(QStringLiteral("UPDATE ON USER"))));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("FOREIGN KEY constraint failed")));
        QTest::ignoreMessage(QtCriticalMsg, "The writes of the failed transaction are rolled back.");
        const CurlReply reply = m_web->curl(
            QStringLiteral("/api/v1/login"),
            {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
             QStringLiteral("{\"userName\":\"user3\",\"password\":\"%1\"}").arg(kPassword)});
        // The success that was prepared is replaced as a whole: status, body and headers.
        QCOMPARE(reply.status, 500);
        QCOMPARE(reply.json().value(QStringLiteral("errorText")).toString(), CommitGate::failedCommitText());
        // A cookie left in the headers would give the client a session id that no longer works.
        QVERIFY(!reply.headers.contains(QStringLiteral("set-cookie")));
        // The session made for the answer is removed as well, possibly a little later than the
        // answer arrives.
        QTRY_VERIFY(m_web->sessions()->userSessionsByUserId(3).isEmpty());
    }

    // The listener takes TLS options only once they are stored.
    void failedCommitKeepsTheListenersCertificate()
    {
        SslCertificateManager* certificates = m_web->server()->sslCertificateManager();
        // Kept as the value to compare with later; the options set below would replace it if they
        // were taken over.
        const SslCertificate inForce = certificates->sslCertificate();
        // Connected before the options are set, so that no signal is missed.
        QSignalSpy changed(certificates, &SslCertificateManager::changed);
        QVERIFY(runSql(breakCommitsOn(QStringLiteral("INSERT ON SERVER_PROPERTY"))));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("FOREIGN KEY constraint failed")));
        QTest::ignoreMessage(QtCriticalMsg, "The writes of the failed transaction are rolled back.");
        // Default options, different only in that they are newly set: the write to SERVER_PROPERTY
        // is what makes this turn fail.
        m_web->engine()->serverPropertyEngine()->setServerSslOptions(ServerSslOptions());
        waitForCommit();
        // Gives a late signal the chance to arrive before its absence is checked.
        QTest::qWait(10);
        QCOMPARE(changed.size(), 0);
        QVERIFY(certificates->sslCertificate() == inForce);
        // A new connection with a full login shows that the listener still works with the
        // certificate it had.
        QVERIFY(!m_web->login(QStringLiteral("user1"), kPassword).isEmpty());
    }

    // Answers that tell of no write made in the lost turn arrive as they are: a refusal, and the
    // start of a call with its incoming-call event.
    void failedCommitLetsIndependentAnswersGo_data()
    {
        // The two rows share everything up to the request itself: one is refused, the other
        // succeeds without storing anything.
        QTest::addColumn<bool>("isCall");
        QTest::newRow("refusal of another client") << false;
        QTest::newRow("call start") << true;
    }

    void failedCommitLetsIndependentAnswersGo()
    {
        QFETCH(bool, isCall);
        // Written by user 1, so the request of user 2 to delete it is refused. It must be
        // committed before the trigger exists.
        const qint64 foreign = post(0, QStringLiteral("not yours"));
        waitForCommit();
        const std::unique_ptr<TestClient> requester = boundClient(2);
        const std::unique_ptr<TestClient> callee = boundClient(1);
        QVERIFY(requester && callee);
        QVERIFY(runSql(breakCommitsOn(QStringLiteral("INSERT ON TEXT_MESSAGE"))));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("FOREIGN KEY constraint failed")));
        QTest::ignoreMessage(QtCriticalMsg, "The writes of the failed transaction are rolled back.");
        // The warning belongs to the refusal only. Announcing it for the call as well would fail
        // that row, since an expected message that never comes is an error.
        if (!isCall)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Permission denied")));

        // One turn: a write that will not be stored, then the other client's request.
        post(0, QStringLiteral("lost"));
        // The server is called directly and not through the socket: the event loop does not run
        // between the post and the request, so both are certain to share one turn.
        if (isCall)
            m_web->server()->onNetworkMessage(StartCallRequest(5, QByteArray(16, 'c'), 10, 1), requester->connection);
        else
            m_web->server()->onNetworkMessage(DeleteTextMessageRequest(5, foreign), requester->connection);
        // Makes sure that the turn is still open. Otherwise the answer would have been made
        // outside the lost turn and the test would show nothing.
        QVERIFY(m_web->storage()->commitGate()->isHolding());

        const NetworkMessageType answerType =
            isCall ? NetworkMessageType::StartCallResponse : NetworkMessageType::DeleteTextMessageResponse;
        const QSharedPointer<const Response> answer = lastResponse(requester->readUntil(answerType));
        QVERIFY(answer);
        // Receiving the right type and request id shows that the answer was not swallowed with the
        // turn.
        QCOMPARE(answer->type(), answerType);
        QCOMPARE(answer->requestId(), 5);
        if (isCall) {
            QCOMPARE(answer->error(), ResponseError());
            // The callee hears of the call as well, although the same turn lost its message.
            QCOMPARE(typesOf(callee->readUntil(NetworkMessageType::IncomingCallEvent)).constLast(),
                     NetworkMessageType(NetworkMessageType::IncomingCallEvent));
        } else {
            QVERIFY(answer->error().errorCode() != ResponseErrorCode::NoError);
            // The refusal keeps its own text. The text for a failed COMMIT would tell the client
            // to blame the storage for what is a matter of permission.
            QVERIFY(answer->error().errorText() != CommitGate::failedCommitText());
        }
        // Lets the failing COMMIT finish inside this test, so its announced log messages arrive
        // here and not in the next one.
        waitForCommit();
    }

    // Each logout comes in a turn that also writes: the answer still reaches its client before
    // the session's connections go.
    void logoutsInWritingTurnsAreAnswered()
    {
        // Whether the answer leaves before the connection closes is a matter of timing, so the
        // round is repeated 200 times. A logout ends the session, so each round needs a new
        // client.
        for (int i = 0; i < 200; ++i) {
            const std::unique_ptr<TestClient> client = boundClient(2);
            QVERIFY(client);
            // Inside one event, as a request from the socket is.
            QMetaObject::invokeMethod(
                m_web->server(),
                [this, i, connection = client->connection] {
                    // The write comes first, so the gate is already held when the logout is
                    // handled and its answer has to wait for the COMMIT, while the closing of the
                    // connections must not overtake it.
                    post(0, QStringLiteral("written in the logout's turn %1").arg(i));
                    m_web->server()->onNetworkMessage(LogoutRequest(i), connection);
                },
                Qt::QueuedConnection);
            const QList<QSharedPointer<NetworkMessage>> read = client->readUntil(NetworkMessageType::LogoutResponse);
            // The number of the round is printed on failure.
            QVERIFY2(typesOf(read).contains(NetworkMessageType::LogoutResponse), qPrintable(QString::number(i)));
            // The pointer clears itself when the connection object is destroyed, so this checks
            // the other half: the answer arrived, and the connection still goes afterwards.
            QTRY_VERIFY(!client->connection);
        }
    }
};

// This test has a main of its own because it must run with the application class above, whose
// notify() opens the storage scope around each event.
int main(int argc, char** argv)
{
    // The application has to exist before the test runs: the fixtures use its event loop, and they
    // are built in init(), not in the test's constructor.
    ScopedDeliveryApplication app(argc, argv);
    tst_KeptOutput test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keptoutput.moc"
