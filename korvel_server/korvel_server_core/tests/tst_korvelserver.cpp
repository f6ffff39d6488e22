// The server core over real TLS on 127.0.0.1: socket type detection, the certificate and the
// listener restart, the UDP key event, the idle detector; the built program in child processes
// for a port in use and the idle quit.

#include "TestServerCertificate.h"
#include "TlsTestPeer.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/KorvelServerIdleDetector.h>
#include <korvel_server_core/SocketTypeClassifier.h>
#include <korvel_server_core/SslCertificateManager.h>
#include <korvel_server_core/TcpSocketReceiver.h>

#include <tcp_connection/TcpConnectionPool.h>
#include <tcp_connection/TcpIntervals.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <persistent_data_entities/SelfSignedSslCertificateOptions.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <qtaux_network/TcpListener.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <QProcess>
#include <QSslConfiguration>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

using client_server_protocol::HandshakeRequest;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::UdpCryptKeyChangedEvent;

// One engine over a temporary database serves the whole run, while init() makes a new KorvelServer
// before each case and each data row, and cleanup() destroys it and puts back the intervals and
// SSL options. Two slots record what the server hands on: sockets taken for HTTP go to
// m_httpSockets, the type numbers of decoded messages to m_messageTypes. A case plays the client
// through connectClient(), connectBinary() or an external program, then turns the event loop until
// these lists or the connection pool show the outcome. Cases about start-up or thread timing build
// their own listener, server or child process.
Q_DECLARE_METATYPE(SocketTypeClassifier::SocketType)

class tst_KorvelServer : public QObject
{
    Q_OBJECT

private:
    // Port 0 lets the system pick a free port, so clients have to read the real one from
    // listenHostPort(). The listeners are started directly, without waiting for the listening
    // signal, which relies on initTestCase() having stored a certificate.
    std::unique_ptr<KorvelServer> makeServer()
    {
        auto server = std::make_unique<KorvelServer>(
            KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false, m_dir.path() + QStringLiteral("/attachments"),
                               1800, 604800),
            m_engine.get(), nullptr);
        server->restartTcpUdpListeners();
        return server;
    }

    // Asked anew on each call, so a client made after a change of the SSL options trusts the
    // certificate then in use.
    QSslCertificate serverCertificate() const
    {
        return m_server->sslCertificateManager()->sslCertificate().certificate();
    }

    // The result can be null, so callers check it before use.
    std::unique_ptr<QSslSocket> connectClient()
    {
        return connectTlsClient(m_server->listenHostPort().port(), serverCertificate());
    }

    // A binary client whose connection exists in the pool.
    std::pair<std::unique_ptr<QSslSocket>, TcpConnection*> connectBinary()
    {
        // The spy has to exist before the handshake frame is written, otherwise the signal could
        // pass unseen.
        QSignalSpy created(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated);
        auto client = connectClient();
        if (!client)
            return {};
        client->write(frameOf(HandshakeRequest(1, 21, HostPort(), {1})));
        // QSignalSpy::wait() waits for a further emission, so a signal already recorded must be
        // looked for first. Without that check the wait could run its full 30 seconds and report a
        // failure.
        if (created.isEmpty() && !created.wait(30000))
            return {};
        // The caller owns the socket but not the connection. The client must be kept alive while
        // the pointer is in use, since destroying the socket closes the connection under it.
        return {std::move(client), created.first().first().value<TcpConnection*>()};
    }

    // The certificate manager of the running server reacts within this call: cases count its
    // changed signal right afterwards, without turning the event loop.
    void setSslOptions(const ServerSslOptions& options)
    {
        m_engine->serverPropertyEngine()->setServerSslOptions(options);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // server goes before the engine it points to, and the engine before the folder that holds its
    // database.
    QTemporaryDir m_dir;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<KorvelServer> m_server;
    // Sockets received through httpRequest belong to the test from then on; cleanup() deletes
    // them.
    QList<QTcpSocket*> m_httpSockets;
    QList<int> m_messageTypes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        auto* storage = new StorageImpl(m_dir.path() + QStringLiteral("/korvel.db"), nullptr);
        m_engine.reset(Engine::create(createStorageCache(storage, nullptr), nullptr));
        // Making one is a case of its own; the other servers here read it from the storage.
        m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(testSelfSignedCertificate());
    }

    // The lists are cleared because one test object runs all the cases. Each case can then expect
    // absolute sizes, such as exactly one HTTP socket, whatever ran before.
    void init()
    {
        m_server = makeServer();
        m_httpSockets.clear();
        m_messageTypes.clear();
        connect(m_server.get(), &KorvelServer::httpRequest, this, [this](QTcpSocket* socket) { m_httpSockets << socket; });
        connect(m_server.get(), &KorvelServer::networkMessage, this,
                [this](const NetworkMessage& message, TcpConnection*) { m_messageTypes << message.type().intValue(); });
    }

    // The order counts. The server goes before the options are reset, so the reset causes no
    // certificate change and rebind in a server about to end, and the intervals are put back once
    // the socket workers have ended.
    void cleanup()
    {
        qDeleteAll(m_httpSockets);
        m_server.reset();
        QVERIFY(socketWorkersEnded());
        TcpIntervals::setForTesting(TcpIntervals());
        setSslOptions(ServerSslOptions::defaultOptions());
    }

    void cleanupTestCase()
    {
        // Ends the engine while the folder with its database still exists.
        m_engine.reset();
    }

    void intervalsAreThoseOfTheProtocol()
    {
        // A default-constructed object is read, not the values in force, so this pins the same
        // defaults that cleanup() puts back after a case has shortened one.
        const TcpIntervals intervals;
        QCOMPARE(intervals.detectionGiveUpMs, 10000);
        QCOMPARE(intervals.detectionRecheckMs, 1000);
        QCOMPARE(intervals.silenceLimitMs, 31500);
        QCOMPARE(intervals.flushRetryMs, 100);
    }

    void classifierReadsTheFirstBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A column type must be known to the meta-type system, hence the declaration at the top
        // for this nested enum.
        QTest::addColumn<SocketTypeClassifier::SocketType>("type");
        using T = SocketTypeClassifier::SocketType;
        // With no bytes every method is still possible, so the answer is to wait, not to choose.
        QTest::newRow("nothing") << QByteArray() << T::Undecided;
        QTest::newRow("GET") << QByteArray("GET / HTTP/1.1") << T::Http;
        QTest::newRow("OPTIONS") << QByteArray("OPTIONS * HTTP/1.1") << T::Http;
        QTest::newRow("PATCH") << QByteArray("PATCH /") << T::Http;
        // The method name decides by itself: the six bytes of DELETE are enough, without the space
        // that follows in a real request.
        QTest::newRow("method alone") << QByteArray("DELETE") << T::Http;
        // Methods are compared with case, so lower case falls to the binary side.
        QTest::newRow("lower case") << QByteArray("get / HTTP/1.1") << T::Binary;
        QTest::newRow("prefix of GET") << QByteArray("GE") << T::Undecided;
        QTest::newRow("prefix of CONNECT") << QByteArray("CONNEC") << T::Undecided;
        // PUT, POST and PATCH all begin with P, so one byte cannot decide, although it already
        // rules out GET.
        QTest::newRow("P is a prefix of three") << QByteArray("P") << T::Undecided;
        // GE still fits GET, but the X ends the last candidate. No later byte could make this
        // HTTP, so the result is Binary at once and not Undecided.
        QTest::newRow("diverges from every method") << QByteArray("GEX") << T::Binary;
        QTest::newRow("frame signature") << QByteArray("KVDEVDF:") << T::Binary;
        // Built with a length because the literal "\0" would convert to an empty array, which is
        // the Undecided case above. One zero byte is real data and fits no method.
        QTest::newRow("a zero byte") << QByteArray(1, '\0') << T::Binary;
    }

    void classifierReadsTheFirstBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(SocketTypeClassifier::SocketType, type);
        QCOMPARE(SocketTypeClassifier::classify(bytes), type);
    }

    void detectionHandsTheSocketOnUnread_data()
    {
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<bool>("isHttp");
        const QByteArray frame = frameOf(HandshakeRequest(7, 21, HostPort(), {1}));
        QTest::newRow("GET") << QList<QByteArray>{"GET / HTTP/1.1\r\n\r\n"} << true;
        QTest::newRow("OPTIONS") << QList<QByteArray>{"OPTIONS / HTTP/1.1\r\n\r\n"} << true;
        // GE alone is undecided, so the receiver has to wait for the second write and then still
        // hand on both pieces.
        QTest::newRow("GE then T /") << QList<QByteArray>{"GE", "T / HTTP/1.1\r\n\r\n"} << true;
        // The lower case g already decides for binary. The case then expects one HandshakeRequest,
        // so the frame has to be found behind the four stray bytes.
        QTest::newRow("get") << QList<QByteArray>{QByteArray("get ") + frame} << false;
        QTest::newRow("a frame") << QList<QByteArray>{frame} << false;
    }

    // Shows that detection looks at the bytes without consuming them: an HTTP socket must still
    // hold the full request, and a binary one must still yield its message.
    void detectionHandsTheSocketOnUnread()
    {
        QFETCH(QList<QByteArray>, writes);
        QFETCH(bool, isHttp);
        auto client = connectClient();
        QVERIFY(client);
        QByteArray sent;
        for (const QByteArray& bytes : writes) {
            client->write(bytes);
            // Without the flush both pieces could wait in the write buffer and leave together, and
            // the split would not be tested.
            client->flush();
            sent += bytes;
            // Lets the first piece arrive alone, which must not decide.
            QTest::qWait(50);
        }
        if (isHttp) {
            QTRY_COMPARE_WITH_TIMEOUT(m_httpSockets.size(), 1, 30000);
            // For the split row this is 2 + 16 = 18 bytes. If detection had read the first piece
            // to classify it, just 16 would be left.
            QTRY_COMPARE_WITH_TIMEOUT(m_httpSockets.first()->bytesAvailable(), sent.size(), 30000);
            QCOMPARE(m_httpSockets.first()->readAll(), sent);
            // An HTTP socket must not also become a connection in the pool.
            QCOMPARE(m_server->tcpConnectionPool()->connectionCount(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_messageTypes.size(), 1, 30000);
            QCOMPARE(m_messageTypes.first(), int(NetworkMessageType::HandshakeRequest));
            QVERIFY(m_httpSockets.isEmpty());
        }
    }

    void independentClientsAreClassified_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("isHttp");
        // The server is made by init(), after the data: "PORT" stands for its port.
        const QString port = QStringLiteral("PORT");
        // The test never answers the request, so -m 60 bounds how long curl waits. With -k it
        // accepts the self-signed certificate.
        QTest::newRow("curl -k") << QStringLiteral("curl")
                                 << QStringList{QStringLiteral("-k"), QStringLiteral("-s"), QStringLiteral("-m"), QStringLiteral("60"),
                                                QStringLiteral("https://127.0.0.1:%1/status").arg(port)}
                                 << QByteArray() << true;
        // With -quiet, s_client sends its input as it stands and stays connected at the end of
        // input. Otherwise a line that starts with a letter such as Q or R would be taken as a
        // command.
        QTest::newRow("openssl s_client -quiet")
            << QStringLiteral("openssl")
            << QStringList{QStringLiteral("s_client"), QStringLiteral("-quiet"), QStringLiteral("-connect"),
                           QStringLiteral("127.0.0.1:%1").arg(port)}
            << QByteArray("OPTIONS / HTTP/1.1\r\nHost: x\r\n\r\n") << true;
        QTest::newRow("openssl s_client -quiet, binary")
            << QStringLiteral("openssl")
            << QStringList{QStringLiteral("s_client"), QStringLiteral("-quiet"), QStringLiteral("-connect"),
                           QStringLiteral("127.0.0.1:%1").arg(port)}
            << frameOf(HandshakeRequest(3, 21, HostPort(), {1})) << false;
    }

    void independentClientsAreClassified()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(bool, isHttp);
        arguments.replaceInStrings(QStringLiteral("PORT"), QString::number(m_server->listenHostPort().port()));
        QProcess client;
        client.start(program, arguments);
        QVERIFY(client.waitForStarted());
        client.write(input);
        if (isHttp) {
            QTRY_COMPARE_WITH_TIMEOUT(m_httpSockets.size(), 1, 60000);
            QTRY_VERIFY_WITH_TIMEOUT(m_httpSockets.first()->bytesAvailable() > 0, 60000);
            // The request line of the curl row is 20 bytes, so 64 cover it. peek() leaves the
            // bytes in the socket.
            const QByteArray request = m_httpSockets.first()->peek(64);
            QVERIFY2(request.startsWith("GET /status HTTP/1.1") || request.startsWith("OPTIONS / HTTP/1.1"), request.constData());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_messageTypes.size(), 1, 60000);
        }
        // No answer comes, so the client would go on waiting. It is killed and then waited for,
        // because a QProcess should not be destroyed while its program runs.
        client.kill();
        client.waitForFinished();
    }

    void silentSocketsAreClosedAtTheGiveUp()
    {
        TcpIntervals intervals;
        // Shortened from 10000 ms and set before either client connects, so both are accepted
        // under the short limit. cleanup() restores the default.
        intervals.detectionGiveUpMs = 300;
        TcpIntervals::setForTesting(intervals);
        auto silent = connectClient();
        QVERIFY(silent);
        // A client that never starts its TLS handshake: the give-up runs from the accept.
        QTcpSocket stalled;
        stalled.connectToHost(QHostAddress::LocalHost, m_server->listenHostPort().port());
        QTRY_COMPARE_WITH_TIMEOUT(silent->state(), QAbstractSocket::UnconnectedState, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(stalled.state(), QAbstractSocket::UnconnectedState, 30000);
        // Giving up means closing: the silent socket is passed on neither as HTTP nor as a binary
        // connection.
        QVERIFY(m_httpSockets.isEmpty());
        QCOMPARE(m_server->tcpConnectionPool()->connectionCount(), 0);
    }

    void bytesBufferedBeforeTheReceiverAreClassified()
    {
        // A listener of our own, so the receiver is made only after the bytes are buffered and
        // no readyRead will come for it.
        TcpListener listener(HostPort(QStringLiteral("127.0.0.1"), 0), serverCertificate(),
                             m_server->sslCertificateManager()->sslCertificate().privateKey());
        QTcpSocket* accepted = nullptr;
        connect(&listener, &TcpListener::newConnection, this, [&](QTcpSocket* socket) { accepted = socket; });
        auto client = connectTlsClient(listener.serverPort(), serverCertificate());
        QVERIFY(client);
        client->write("GET / HTTP/1.1\r\n\r\n");
        // Once bytes are available the readyRead for them has been emitted, so the receiver made
        // next has to look at the buffer by itself.
        QTRY_VERIFY_WITH_TIMEOUT(accepted && accepted->bytesAvailable() > 0, 30000);
        new TcpSocketReceiver(accepted, m_server.get());
        QTRY_COMPARE_WITH_TIMEOUT(m_httpSockets.size(), 1, 30000);
        // The same socket object is handed on, not a wrapper or a copy, and from here cleanup()
        // deletes it.
        QCOMPARE(m_httpSockets.first(), accepted);
    }

    void udpKeyGoesToTheNewestBoundConnection()
    {
        // The order of these two calls decides which connection is the newest. Both are then bound
        // to the same session, so the session alone cannot tell them apart.
        auto [older, olderConnection] = connectBinary();
        auto [newer, newerConnection] = connectBinary();
        QVERIFY(olderConnection && newerConnection);
        const QByteArray session(32, 'u');
        olderConnection->setUserSessionId(session);
        newerConnection->setUserSessionId(session);
        const QByteArray key(32, 'K');
        m_server->sendUdpCryptKeyChangedEvent(session, key);
        m_server->sendUdpCryptKeyChangedEvent(QByteArray(32, 'x'), key); // no connection: nothing
        // A marker instead of a wait for silence: messages on one connection arrive in order, so
        // if the first envelope on the older client holds the M bytes, no key was sent there
        // before it.
        olderConnection->sendToClient(UdpCryptKeyChangedEvent(QByteArray(32, 'M')));
        QByteArray buffer;
        QList<QByteArray> envelopes = readEnvelopes(newer.get(), buffer, 1);
        QCOMPARE(envelopes.size(), 1);
        QVERIFY(envelopes.first().contains(key));
        // Bytes left over from the newer client must not be parsed as part of the older one's
        // stream.
        buffer.clear();
        envelopes = readEnvelopes(older.get(), buffer, 1);
        QCOMPARE(envelopes.size(), 1);
        QVERIFY(envelopes.first().contains(QByteArray(32, 'M')));
    }

    void administratorCertificateRebindsTheSamePort()
    {
        const quint16 port = m_server->listenHostPort().port();
        QVERIFY(port != 0);
        // Opened before the certificate changes, to show below that a rebind of the listener
        // leaves established connections alone.
        auto [open, openConnection] = connectBinary();
        QVERIFY(openConnection);
        QSignalSpy changed(m_server->sslCertificateManager(), &SslCertificateManager::changed);
        const PemPair pair = makePemPair(m_dir.path(), QStringLiteral("admin"));
        setSslOptions(ServerSslOptions(true, QString::fromUtf8(pair.certificatePem), QString::fromUtf8(pair.privateKeyPem), QString()));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_server->listenHostPort().port(), port);
        QCOMPARE(serverCertificate(), QSslCertificate(pair.certificatePem));
        // Unchanged options stored again: no rebind.
        setSslOptions(ServerSslOptions(true, QString::fromUtf8(pair.certificatePem), QString::fromUtf8(pair.privateKeyPem), QString()));
        QCOMPARE(changed.size(), 1);

        // The open connection still works.
        open->write(frameOf(HandshakeRequest(2, 21, HostPort(), {1})));
        // Two messages in total: the handshake sent by connectBinary() and the one just written.
        QTRY_COMPARE_WITH_TIMEOUT(m_messageTypes.size(), 2, 30000);

        // An independent client sees the new certificate on the same port.
        QProcess sClient;
        // s_client spreads its report over both output channels, and the check below searches them
        // as one text.
        sClient.setProcessChannelMode(QProcess::MergedChannels);
        sClient.start(QStringLiteral("openssl"), {QStringLiteral("s_client"), QStringLiteral("-connect"),
                                                  QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-CAfile"),
                                                  m_dir.path() + QStringLiteral("/admin.crt"), QStringLiteral("-verify_return_error")});
        QVERIFY(sClient.waitForStarted());
        // The end of input makes s_client leave after its handshake; with an open channel it would
        // wait for more to send.
        sClient.closeWriteChannel();
        // Polled with the event loop running, not with waitForFinished(): the server lives in this
        // process and has to accept the connection meanwhile.
        QTRY_COMPARE_WITH_TIMEOUT(sClient.state(), QProcess::NotRunning, 60000);
        const QByteArray output = sClient.readAll();
        QVERIFY2(output.contains("CN = admin") && output.contains("Verify return code: 0 (ok)"), output.constData());
    }

    void wrongPassPhraseKeepsTheSelfSignedCertificate()
    {
        const QSslCertificate selfSigned = serverCertificate();
        QSignalSpy changed(m_server->sslCertificateManager(), &SslCertificateManager::changed);
        const PemPair pair = makePemPair(m_dir.path(), QStringLiteral("locked"), "right phrase");
        // Has to be announced before the call that logs it. It also makes the message required:
        // the case fails if it never comes.
        QTest::ignoreMessage(QtCriticalMsg, "Cannot create SSL certificate from ServerSslOptions");
        setSslOptions(ServerSslOptions(true, QString::fromUtf8(pair.certificatePem), QString::fromUtf8(pair.privateKeyPem),
                                       QStringLiteral("wrong phrase")));
        // A failed load is no change: no signal, no rebind, and the previous certificate stays in
        // use.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(serverCertificate(), selfSigned);
        // The same pair with the right phrase is accepted, so the phrase alone caused the refusal
        // above.
        setSslOptions(ServerSslOptions(true, QString::fromUtf8(pair.certificatePem), QString::fromUtf8(pair.privateKeyPem),
                                       QStringLiteral("right phrase")));
        QCOMPARE(changed.size(), 1);
        // Switched off: back to the stored self-signed one.
        setSslOptions(ServerSslOptions::defaultOptions());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(serverCertificate(), selfSigned);
    }

    void restartPresentsTheSameSelfSignedCertificate()
    {
        const QSslCertificate first = serverCertificate();
        m_server.reset();
        // Placed between the end of the old server and the start of the new one, so it holds the
        // start-up messages of the new one. The new server is not connected to the recording
        // slots, which this case does not need.
        LogCapture log;
        m_server = makeServer();
        QCOMPARE(serverCertificate(), first);
        QVERIFY(log.texts(QtDebugMsg).contains(
            QStringLiteral("The saved self-signed SSL certificate successfully read from local storage.")));
        QVERIFY(!log.texts(QtDebugMsg).contains(QStringLiteral("Creating a new self-signed SSL certificate...")));
        auto client = connectClient();
        QVERIFY(client);
        // Checks what goes over the wire, not just what the certificate manager reports.
        QCOMPARE(client->peerCertificate(), first);
    }

    void firstStartMakesTheCertificateWhileTheEventLoopRuns()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An engine of its own with an empty database, so there is no stored certificate to read.
        std::unique_ptr<Engine> engine(
            Engine::create(createStorageCache(new StorageImpl(dir.path() + QStringLiteral("/korvel.db"), nullptr), nullptr),
                           nullptr));
        KorvelServer server(KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false,
                                               dir.path() + QStringLiteral("/attachments"), 1800, 604800),
                            engine.get(), nullptr);
        QVERIFY(!server.sslCertificateManager()->isReady());
        // The spy comes before startListening(), which returns while the certificate is still
        // being made.
        QSignalSpy listening(&server, &KorvelServer::listening);
        server.startListening();
        // Nothing listens before the certificate exists, and the loop turns while it is made.
        QVERIFY(server.listenHostPort().isNull());
        int turns = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            ++turns;
            // Until listening has been emitted no tick may see the manager ready, so no turn of
            // the loop falls between the two. A QVERIFY in here leaves just the lambda, but still
            // marks the case as failed.
            if (listening.isEmpty())
                QVERIFY(!server.sslCertificateManager()->isReady());
        });
        ticker.start(1);
        QVERIFY(listening.wait(120000));
        QVERIFY(turns > 0);
        QCOMPARE(listening.size(), 1);
        const QSslCertificate made = server.sslCertificateManager()->sslCertificate().certificate();
        // What was stored must be a single certificate, the same one the server presents; a later
        // start then finds it there.
        QCOMPARE(QSslCertificate::fromData(engine->serverPropertyEngine()->selfSignedSslCertificateOptions().caCertificateInPem()),
                 QList<QSslCertificate>{made});
        auto client = connectTlsClient(server.listenHostPort().port(), made);
        QVERIFY(client);
        QCOMPARE(client->peerCertificate(), made);
    }

    void handshakesDoNotWaitForTheMainThread()
    {
        // The accepted socket goes to a handshake thread, and the main thread then stays blocked
        // until the client, on a thread of its own, has finished its TLS handshake.
        TcpListener listener(HostPort(QStringLiteral("127.0.0.1"), 0), serverCertificate(),
                             m_server->sslCertificateManager()->sslCertificate().privateKey());
        // Written on the client thread and read on the main thread, hence atomic.
        std::atomic<bool> encrypted{false};
        bool encryptedWhileBlocked = false;
        connect(&listener, &TcpListener::newConnection, this, [&](QTcpSocket* socket) {
            TcpSocketReceiver::receive(socket, m_server.get());
            // At most 600 x 50 ms = 30 seconds, so the case fails instead of hanging if the
            // handshake does need the main thread.
            for (int i = 0; i < 600 && !encrypted; ++i)
                QThread::msleep(50);
            // Noted before the main thread is free again. The final state of encrypted proves
            // nothing by itself, as a handshake finished after the block would set it too.
            encryptedWhileBlocked = encrypted;
        });
        QThread clientThread;
        clientThread.start();
        // It has no parent because an object with a parent cannot be moved to another thread. A
        // call invoked on it then runs on the client thread, where the socket must be made and
        // used.
        auto* context = new QObject;
        context->moveToThread(&clientThread);
        // The port and the certificate are read here, so the client thread touches neither the
        // listener nor the server.
        const quint16 port = listener.serverPort();
        const QSslCertificate trusted = serverCertificate();
        QMetaObject::invokeMethod(context, [&, context] {
            auto* client = new QSslSocket(context);
            QSslConfiguration configuration = client->sslConfiguration();
            configuration.setCaCertificates({trusted});
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            client->setSslConfiguration(configuration);
            connect(client, &QSslSocket::encrypted, client, [&] { encrypted = true; });
            client->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        });
        QTRY_VERIFY_WITH_TIMEOUT(encrypted, 60000);
        QVERIFY(encryptedWhileBlocked);
        // The deletion runs on the client thread, at the latest when its loop ends, and takes the
        // child socket with it. The wait below keeps the captured locals alive until then.
        context->deleteLater();
        clientThread.quit();
        clientThread.wait();
    }

    void idleDetectorCountsOnlyBinaryConnections()
    {
        LogCapture log;
        // The log capture has to exist already, because the first timeout message is written while
        // the detector is constructed.
        KorvelServerIdleDetector detector(3600, m_server->tcpConnectionPool(), nullptr);
        QCOMPARE(log.texts(QtDebugMsg).filter(QStringLiteral("Idle timeout")),
                 QStringList{QStringLiteral("Idle timeout is set to 3600 seconds.")});
        auto http = connectClient();
        QVERIFY(http);
        http->write("GET / HTTP/1.1\r\n\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(m_httpSockets.size(), 1, 30000);
        // Still the one line from the start: an HTTP socket does not cancel the timeout.
        QCOMPARE(log.texts(QtDebugMsg).filter(QStringLiteral("Idle timeout")).size(), 1);
        auto [binary, connection] = connectBinary();
        QVERIFY(connection);
        auto [second, secondConnection] = connectBinary();
        QVERIFY(secondConnection);
        // Two binary connections but one cancel line: the second finds the timeout already
        // cancelled.
        QCOMPARE(log.texts(QtDebugMsg).filter(QStringLiteral("Idle timeout")),
                 (QStringList{QStringLiteral("Idle timeout is set to 3600 seconds."),
                              QStringLiteral("Idle timeout canceled by incoming connection.")}));
        binary->disconnectFromHost();
        second->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->tcpConnectionPool()->connectionCount(), 0, 30000);
        // Set, cancelled, set again makes three. Two clients left but one new line came, so the
        // timeout starts again once for the emptied pool, not once for each disconnect.
        QCOMPARE(log.texts(QtDebugMsg).filter(QStringLiteral("Idle timeout")).size(), 3);
        QCOMPARE(log.texts(QtDebugMsg).filter(QStringLiteral("Idle timeout")).last(),
                 QStringLiteral("Idle timeout is set to 3600 seconds."));
    }

#ifdef KORVEL_SERVER_APP_PATH
    void programEndsWhenThePortIsInUse()
    {
        // Keeps the port taken until the case ends, so the program cannot bind it however long it
        // needs to get that far.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        QTemporaryDir storage;
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(KORVEL_SERVER_APP_PATH),
                      {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(holder.serverPort()),
                       QStringLiteral("--storage-dir"), storage.path()});
        QVERIFY(program.waitForFinished(120000));
        // A normal exit tells a deliberate end apart from a crash, which an exit code alone would
        // not do.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 255);
        QVERIFY(program.readAll().contains("Cannot listen on 127.0.0.1:"));
    }

    void programQuitsByIdleTimeoutInCloudMode()
    {
        QTemporaryDir storage;
        // With a stored certificate the program need not make one, which keeps the start short.
        QVERIFY(storeTestSelfSignedCertificate(storage.path()));
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        // No client connects, so the one second runs out by itself. Port 0 avoids a clash with a
        // port already in use.
        program.start(QStringLiteral(KORVEL_SERVER_APP_PATH),
                      {QStringLiteral("--cloud"), QStringLiteral("--control-server"), QStringLiteral("127.0.0.1:9"),
                       QStringLiteral("--idle-timeout-in-sec"), QStringLiteral("1"), QStringLiteral("--listen"),
                       QStringLiteral("127.0.0.1:0"), QStringLiteral("--storage-dir"), storage.path()});
        QVERIFY(program.waitForFinished(120000));
        const QByteArray output = program.readAll();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // The program's output is given as the failure text, since nothing else of the child
        // process would show in the test log.
        QVERIFY2(program.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("Idle timeout is set to 1 seconds."), output.constData());
        QVERIFY2(output.contains("Quit by idle timeout"), output.constData());
    }
#endif
};

KORVEL_TEST_CLASS(tst_KorvelServer)
#include "tst_korvelserver.moc"
