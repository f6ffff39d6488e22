// The WebSocket event stream and the socket type detection over real TLS: python3-websockets as
// the client, engine changes made directly through the engine while it listens; raw TLS clients
// for requests the detector must tell apart.

#include <test_support/TestMain.h>

#include "WebFixture.h"

#include <http_request_processor/impl/HttpRequestProcessorImpl.h>
#include <http_request_processor/impl/JsonEventBuilder.h>
#include <http_request_processor/impl/SocketTypeDetector.h>
#include <http_request_processor/impl/WebSocketServer.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/EngineEvents.h>
#include <persistent_data_entities/TextMessageSet.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>

using namespace http_request_processor_impl;

namespace
{

const QString kPassword = QStringLiteral("Secret-1!");

QString script()
{
    return QStringLiteral(WEB_TEST_SCRIPTS_DIR "/ws_client.py");
}

} // namespace

// The server runs in this thread and the stream's clients in child processes, so the helpers wait
// by spinning the event loop with QTest::qWait. A blocking wait for a client would keep the server
// from answering it.
class tst_EventStream : public QObject
{
    Q_OBJECT

private:
    // Made anew by init before each test function and data row, and dropped by cleanup, so
    // sessions, message ids and open streams do not carry over.
    std::unique_ptr<WebFixture> m_web;

    // Fetched from the current fixture at each call, because a pointer kept across tests would
    // outlive its server. The unchecked cast relies on the fixture's processor being an
    // HttpRequestProcessorImpl.
    WebSocketServer* webSockets() const
    {
        return static_cast<HttpRequestProcessorImpl*>(m_web->processor())->webSocketServer();
    }

    // Starts the client and waits until the server holds `connections` stream connections.
    bool startClient(QProcess& client, const QString& cookie, int count, int connections)
    {
        // The client gets the stream's address, the CA file to check the server against, the
        // cookie text and the number of events after which it stops.
        client.start(QStringLiteral("/usr/bin/python3"),
                     {script(), QStringLiteral("wss://127.0.0.1:%1/api/v1/events").arg(m_web->port()), m_web->caFile(),
                      cookie, QString::number(count)});
        const QDeadlineTimer patience(60000);
        // The wait ends when enough streams are open, when the client has exited, or after a
        // minute. With `connections` 0 the condition is false at once, so the function returns
        // without waiting for the client.
        while (webSockets()->connectionCount() < connections && client.state() != QProcess::NotRunning
               && !patience.hasExpired())
            QTest::qWait(5);
        // Equality also rejects more streams than expected, and a client that gave up early.
        return webSockets()->connectionCount() == connections;
    }

    QList<QByteArray> finish(QProcess& client)
    {
        const QDeadlineTimer patience(60000);
        while (client.state() != QProcess::NotRunning && !patience.hasExpired())
            QTest::qWait(5);
        const QByteArray errors = client.readAllStandardError();
        if (!errors.isEmpty())
            qWarning() << errors;
        return client.readAllStandardOutput().trimmed().split('\n');
    }

    // Sends the bytes as they are over TLS and returns what came back. The result is empty when
    // the server closes without a reply, or when nothing arrives in time.
    QByteArray rawExchange(const QByteArray& request)
    {
        QSslSocket socket;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // The server's certificate comes from the test CA, so without this the handshake would
        // fail on verification.
        configuration.setCaCertificates(QSslCertificate::fromPath(m_web->caFile()));
        socket.setSslConfiguration(configuration);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_web->port());
        QByteArray received;
        bool closed = false;
        // Connected before the event loop runs again, so neither early data nor an early close
        // goes unnoticed.
        connect(&socket, &QSslSocket::readyRead, &socket, [&]() { received += socket.readAll(); });
        connect(&socket, &QSslSocket::disconnected, &socket, [&]() { closed = true; });
        const QDeadlineTimer patience(30000);
        // waitForEncrypted would block the thread that also has to do the server's half of the
        // handshake. One deadline of 30 seconds covers the handshake and the reply.
        while (!socket.isEncrypted() && !patience.hasExpired())
            QTest::qWait(5);
        socket.write(request);
        // The end of the reply's headers is enough to stop. A close ends the wait too, which is
        // the expected outcome of the plain upgrade row.
        while (!received.contains("\r\n\r\n") && !closed && !patience.hasExpired())
            QTest::qWait(5);
        // Gives the rest of a reply a moment to arrive after its headers.
        QTest::qWait(50);
        return received;
    }

private Q_SLOTS:
    // QSignalSpy stores signal arguments as QVariant, so the socket pointer type has to be known
    // to the meta-type system before the detector's signals are spied on.
    void initTestCase() { qRegisterMetaType<QTcpSocket*>(); }

    // User 1 is in both rooms, user 2 just in room 10 and user 3 just in room 11. A message of
    // user 1 in room 11 is therefore one that user 2 must not hear of.
    void init()
    {
        m_web = std::make_unique<WebFixture>();
        QVERIFY(m_web->isReady());
        m_web->addUserWithPassword(1, kPassword);
        m_web->addUserWithPassword(2, kPassword);
        m_web->addUserWithPassword(3, kPassword);
        m_web->addRoom(10, {1, 2});
        m_web->addRoom(11, {1, 3});
    }

    // Runs after a failed test too. Without it the next init would build its server while the old
    // one still existed, since the assignment releases the old fixture last.
    void cleanup() { m_web.reset(); }

    // A "%1" in a row is replaced by the id of a live session, so those rows fail for the form of
    // the cookie and not for want of a session.
    void withoutAValidCookieTheStreamClosesWith1008_data()
    {
        QTest::addColumn<QString>("cookie");
        QTest::newRow("no cookie") << QStringLiteral("-");
        QTest::newRow("no live session") << QStringLiteral("KorvelUserSessionId=00ff");
        QTest::newRow("name in another case") << QStringLiteral("korvelUserSessionId=%1");
        // An id that is not hex ends the search, even with a good cookie after it. An id that is
        // hex but names no session does not: the reply test below sends such a cookie first and
        // still gets its stream.
        QTest::newRow("not hex, good one after") << QStringLiteral("KorvelUserSessionId=xyz; KorvelUserSessionId=%1");
    }

    void withoutAValidCookieTheStreamClosesWith1008()
    {
        QFETCH(QString, cookie);
        const QString session = m_web->login(QStringLiteral("user1"), kPassword);
        QVERIFY(!session.isEmpty());
        // ignoreMessage also demands: the test fails if an announced message does not appear. Both
        // are therefore announced for the row with the non-hex id alone.
        if (cookie.contains(QLatin1String("xyz"))) {
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Wrong hexEncoded arg")));
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Cannot parse userSessionIdHex:")));
        }
        QProcess client;
        // With 0 connections this just starts the client, and the result says nothing. finish does
        // the waiting.
        startClient(client, cookie.contains(QLatin1String("%1")) ? cookie.arg(session) : cookie, 1, 0);
        const QList<QByteArray> lines = finish(client);
        // The refusal comes after a completed handshake, so the client first reports "open" and
        // then the close code 1008, which stands for a policy violation. value() gives an empty
        // array for a missing line, so short output fails the comparison instead of reading past
        // the end.
        QCOMPARE(lines.value(0), QByteArray("open"));
        QCOMPARE(lines.value(1), QByteArray("close 1008 Authentication failed"));
        QCOMPARE(webSockets()->connectionCount(), 0);
    }

    // One reply must reach user 2 as three events in a fixed order, while a message in a room
    // without user 2 must leave no trace.
    void aReplyGivesCreatedThenTheParentThenTheRoom()
    {
        const QString session = m_web->login(QStringLiteral("user2"), kPassword);
        TextMessageEngine* messages = m_web->engine()->textMessageEngine();
        const qint64 parentId = messages->createTextMessage(1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                           QStringLiteral("parent"), TextMessageProperties());
        QVERIFY(parentId > 0);
        // The stream has to be counted by the server before the next messages are created, because
        // the test expects their events on it. The parent was created earlier and so gives none.
        QProcess client;
        // Two cookies: the first names no session, the second the live one.
        QVERIFY(startClient(client, QStringLiteral("KorvelUserSessionId=00ff; KorvelUserSessionId=") + session, 3, 1));
        // A room user 2 is not in gives nothing.
        messages->createTextMessage(1, 11, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("elsewhere"),
                                    TextMessageProperties());
        const qint64 replyId = messages->createTextMessage(1, 10, parentId, TextMessageType::Regular,
                                                           TextMarkupType::TextPlain, QStringLiteral("reply"),
                                                           TextMessageProperties());
        const QList<QByteArray> lines = finish(client);
        // Five lines are the opening, three events and the close. The check also makes the at()
        // calls below stay in range.
        QCOMPARE(lines.size(), 5);
        QList<QJsonObject> events;
        for (int i = 1; i <= 3; ++i) {
            events.append(QJsonDocument::fromJson(lines.at(i)).object());
            // QJsonObject returns its keys sorted, so "data" comes before "type" whatever order
            // was sent.
            QCOMPARE(events.last().keys(), (QStringList{QStringLiteral("data"), QStringLiteral("type")}));
        }
        QCOMPARE(events.at(0).value(QStringLiteral("type")).toString(), QStringLiteral("TextMessagesCreated"));
        // Indexing into a missing JSON member gives an undefined value, and from that an empty
        // object, so a malformed event fails a comparison below rather than crashing.
        const QJsonObject reply = events.at(0)[QStringLiteral("data")][QStringLiteral("messages")][0].toObject();
        QCOMPARE(reply.value(QStringLiteral("messageId")).toInteger(), replyId);
        QCOMPARE(reply.value(QStringLiteral("text")).toString(), QStringLiteral("reply"));
        QCOMPARE(events.at(1).value(QStringLiteral("type")).toString(), QStringLiteral("TextMessagesUpdated"));
        const QJsonObject parent = events.at(1)[QStringLiteral("data")][QStringLiteral("messages")][0].toObject();
        QCOMPARE(parent.value(QStringLiteral("messageId")).toInteger(), parentId);
        // The reply raises the parent's count from 0 to 1, which is why the parent is sent again
        // as updated.
        QCOMPARE(parent.value(QStringLiteral("commentCount")).toInt(), 1);
        QCOMPARE(events.at(2).value(QStringLiteral("type")).toString(), QStringLiteral("RoomUpdated"));
        QCOMPARE(events.at(2)[QStringLiteral("data")][QStringLiteral("room")][QStringLiteral("roomId")].toInteger(), 10);
    }

    // The client asks for five events and none is created while it listens, so it is the server's
    // close that ends it.
    void theStreamClosesWhenItsSessionEnds()
    {
        const QString session = m_web->login(QStringLiteral("user1"), kPassword);
        QProcess client;
        QVERIFY(startClient(client, QStringLiteral("KorvelUserSessionId=") + session, 5, 1));
        // The cookie carries the id in hex, while the pool is searched by the raw bytes.
        UserSession* live = m_web->sessions()->findUserSession(QByteArray::fromHex(session.toLatin1()));
        QVERIFY(live);
        // Deleting the object ends the session directly, without a logout request. The close
        // reaches the client once finish runs the event loop.
        delete live;
        const QList<QByteArray> lines = finish(client);
        QCOMPARE(lines.value(1), QByteArray("close 1000 Session ended"));
        // The engine event after the end reaches nobody and touches no ended session.
        m_web->engine()->textMessageEngine()->createTextMessage(1, 10, 0, TextMessageType::Regular,
                                                                TextMarkupType::TextPlain, QStringLiteral("late"),
                                                                TextMessageProperties());
        // Retried, because the server may need some turns of the event loop to drop the
        // connection.
        QTRY_COMPARE(webSockets()->connectionCount(), 0);
    }

    // Uses the event builder directly, without a client, since the room has to vanish between the
    // engine's change and the building of its events.
    void aRoomUpdateOfAVanishedRoomIsLeftOut()
    {
        TextMessageEngine* messages = m_web->engine()->textMessageEngine();
        const qint64 id = messages->createTextMessage(1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                      QStringLiteral("x"), TextMessageProperties());
        // The message is copied out before the room is deleted, so that the event can still carry
        // it.
        const TextMessage message = messages->findTextMessageByTextMessageId(id);
        m_web->engine()->roomEngine()->deleteRoom(10);
        const TextMessagesCreatedEngineEvent event(TextMessageSet({message}), true);
        JsonEventBuilder builder(m_web->engine(), event);
        // User 1 was a member, yet nothing is left to send: neither the created message nor an
        // update of the room.
        QCOMPARE(builder.eventsFor(1).size(), 0);
    }

    // The stream's requests start with "GET /api/v1/events" and a space, 19 bytes in all. A "?" or
    // "X" in the last place, or another method, sends the request to the HTTP server, whose reply
    // the row names.
    void theDetectorHandsOnlyTheUpgradeToTheStream_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("replyStart");
        const QByteArray auth400("HTTP/1.1 400 Bad Request");
        QTest::newRow("query after the path") << QByteArray("GET /api/v1/events?x=1 HTTP/1.1\r\nHost: a\r\n\r\n") << auth400;
        QTest::newRow("longer path") << QByteArray("GET /api/v1/eventsX HTTP/1.1\r\nHost: a\r\n\r\n") << auth400;
        QTest::newRow("POST") << QByteArray("POST /api/v1/events HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n") << auth400;
        // 18 bytes: decided at its empty line, not left waiting for a nineteenth.
        QTest::newRow("short complete request") << QByteArray("GET / HTTP/1.0\r\n\r\n") << QByteArray("HTTP/1.1 200 OK");
        // Not a valid handshake: the WebSocket server drops it after its handshake time-out.
        QTest::newRow("plain upgrade request") << QByteArray("GET /api/v1/events HTTP/1.1\r\nHost: a\r\n\r\n")
                                               << QByteArray();
    }

    void theDetectorHandsOnlyTheUpgradeToTheStream()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, replyStart);
        // Shortened so that the row with the incomplete handshake ends after 200 ms and not after
        // the server's usual time-out.
        webSockets()->setHandshakeTimeout(200);
        const QByteArray reply = rawExchange(request);
        // Each reply starts with an empty array, so for the plain upgrade row the header
        // comparison below is what decides.
        QVERIFY2(reply.startsWith(replyStart), reply.toHex().constData());
        // Only the HTTP server answers with the entry's headers.
        QCOMPARE(reply.contains("Access-Control-Allow-Methods"), !QByteArray(QTest::currentDataTag()).startsWith("plain"));
    }

    // These rows try the detector by itself on plain TCP, with control over how the bytes are cut
    // and whether they arrive before it starts.
    void theDetectorDecidesOncePerSocket_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<bool>("bufferedFirst");
        QTest::addColumn<bool>("isWebSocket");
        const QByteArray upgrade("GET /api/v1/events HTTP/1.1\r\nHost: a\r\n\r\n");
        QTest::newRow("upgrade") << QList<QByteArray>{upgrade} << false << true;
        // The first ten bytes, "GET /api/v", fit both outcomes, so the detector has to wait for
        // more. The request sent last must not cause a second decision.
        QTest::newRow("upgrade in two pieces, then a pipelined request")
            << QList<QByteArray>{upgrade.left(10), upgrade.mid(10), "GET /x HTTP/1.1\r\n\r\n"} << false << true;
        // Here the data is in the socket's buffer before detect is called, so the detector cannot
        // count on a later readyRead to start it.
        QTest::newRow("already buffered") << QList<QByteArray>{upgrade} << true << true;
        QTest::newRow("lower-case method") << QList<QByteArray>{"get /api/v1/events HTTP/1.1\r\n\r\n"} << false << false;
        QTest::newRow("query") << QList<QByteArray>{"GET /api/v1/events?x=1 HTTP/1.1\r\n\r\n"} << false << false;
        QTest::newRow("short complete") << QList<QByteArray>{"GET / HTTP/1.0\r\n\r\n"} << false << false;
        // Five bytes and no empty line: no content ever settles this one, so it goes to the HTTP
        // server when the time for short requests runs out.
        QTest::newRow("short, never complete") << QList<QByteArray>{"GET /"} << false << false;
    }

    void theDetectorDecidesOncePerSocket()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(bool, bufferedFirst);
        QFETCH(bool, isWebSocket);
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        // Blocking is fine here, because the system completes a local TCP connection without help
        // from this thread's event loop.
        QVERIFY(listener.waitForNewConnection(10000));
        // The listener owns the accepted socket, so it must stay alive for the whole test.
        QTcpSocket* accepted = listener.nextPendingConnection();
        SocketTypeDetector detector(QStringLiteral("/api/v1/events"), nullptr);
        // Both spies exist before detect is called, since a socket with buffered data may be
        // decided at once.
        QSignalSpy http(&detector, &SocketTypeDetector::newTcpSocketConnection);
        QSignalSpy webSocket(&detector, &SocketTypeDetector::newWebSocketConnection);
        if (bufferedFirst) {
            // takeFirst removes the chunk from the list, so the loop below does not send it again.
            client.write(chunks.takeFirst());
            QTRY_VERIFY(accepted->bytesAvailable() > 0);
        }
        detector.detect(accepted);
        for (const QByteArray& chunk : chunks) {
            client.write(chunk);
            // The pause lets each piece arrive by itself rather than merged with the next.
            QTest::qWait(30);
        }
        // Counts both signals together, so exactly one of the two must come. Five seconds leave
        // room for the row that is decided by time-out.
        QTRY_COMPARE_WITH_TIMEOUT(http.size() + webSocket.size(), 1, 5000);
        QCOMPARE(webSocket.size(), isWebSocket ? 1 : 0);
        // Nothing was consumed, and later data decides nothing again.
        QVERIFY(accepted->peek(3) == "GET" || accepted->peek(3) == "get");
        client.write("GET /again HTTP/1.1\r\n\r\n");
        // Waits past the time-out for short requests, so that a timer still running after the
        // decision would show up as a second signal.
        QTest::qWait(SocketTypeDetector::kShortRequestTimeoutMs + 100);
        QCOMPARE(http.size() + webSocket.size(), 1);
    }
};

KORVEL_TEST_CLASS(tst_EventStream)
#include "tst_eventstream.moc"
