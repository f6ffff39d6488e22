/*
 * Runs real connections against listeners on the loopback interface: plain TCP, TLS with Qt
 * clients and with the openssl client, session resumption, handshakes on several threads, and
 * failures to bind. The listeners made here and their Qt clients live in this thread, so progress
 * depends on the event loop, which the QTRY macros and qWaitFor keep running. The tests share one
 * self-signed identity made in initTestCase. Accepted collects and owns the sockets a listener
 * hands out; bind failures are watched from outside, in a child process.
 */
#include <test_support/TestMain.h>

#include <test_support/LogCapture.h>
#include "OpenSslTool.h"

#include <qtaux_network/SslCertificateUtil.h>
#include <qtaux_network/SslSocketLogger.h>
#include <qtaux_network/TcpListener.h>
#include <qtaux_network/impl/SharedTlsContext.h>
#include <qtaux_network/impl/SslCertificateUtilImpl.h>

#include <QProcess>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <atomic>
#include <memory>
#include <vector>

using qtaux_network_impl::SharedTlsContext;

namespace
{
constexpr int kWait = 30000;

// Adds what `device` holds to `received`; true once `received` ends with `expected`. Safe to
// call repeatedly from QTRY_VERIFY, which evaluates its condition once more after the loop.
bool receivedAll(QIODevice& device, QByteArray& received, const QByteArray& expected)
{
    received += device.readAll();
    // The end is compared, not the whole, because buffers are kept across waits: atClient holds
    // "pong" when "after" arrives, and the openssl client's report comes before the reply.
    return received.endsWith(expected);
}

// Takes the listener's sockets as its owner would.
struct Accepted
{
    std::vector<std::unique_ptr<QTcpSocket>> sockets;

    void watch(TcpListener& listener)
    {
        // The overload with the socket argument is chosen, as the signal of that name also exists
        // without one. The lambda keeps a pointer to this object, so the object must stay in place
        // as long as the listener can signal; a connection signalled before watch() is not
        // collected.
        QObject::connect(&listener, qOverload<QTcpSocket*>(&TcpListener::newConnection), &listener,
                         [this](QTcpSocket* socket) { sockets.emplace_back(socket); });
    }
};
}

class tst_TcpListener : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    SslCertificate m_identity;
    QString m_certificateFile;

    // A client that trusts exactly the listener's certificate.
    static void trustOnly(QSslSocket& client, const QSslCertificate& certificate)
    {
        // sslConfiguration() returns a copy, so it has to be set back, and before the client
        // connects. The one-entry list replaces the default authorities instead of adding to them.
        QSslConfiguration configuration = client.sslConfiguration();
        configuration.setCaCertificates({certificate});
        client.setSslConfiguration(configuration);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QSslSocket::supportsSsl());
        QVERIFY(m_dir.isValid());
        QStringList errors;
        // Any identity will do: a 2048-bit key, a fraction of the CPU of the server's own.
        m_identity = qtaux_network_impl::SslCertificateUtilImpl::createSelfSigned(2048, {}, &errors);
        QVERIFY2(!m_identity.isNull(), qPrintable(errors.join('\n')));
        m_certificateFile = m_dir.filePath("server.crt");
        QVERIFY(writeTestFile(m_certificateFile, m_identity.certificate().toPem()));
    }

    void plainTcp_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("withKey");
        QTest::newRow("address") << "127.0.0.1" << false;
        QTest::newRow("host name is resolved") << "localhost" << false;
        // TLS is chosen by the certificate: a key on its own leaves the listener with plain
        // sockets.
        QTest::newRow("key without certificate") << "127.0.0.1" << true;
    }

    void plainTcp()
    {
        QFETCH(QString, host);
        QFETCH(bool, withKey);
        std::unique_ptr<TcpListener> listener;
        {
            // The capture must exist before the listener, whose constructor writes both lines, and
            // it ends with this block, before any connection is made.
            LogCapture capture;
            listener = std::make_unique<TcpListener>(HostPort(host, 0), QSslCertificate(),
                                                     withKey ? m_identity.privateKey() : QSslKey());
            QVERIFY(listener->isListening());
            QVERIFY(listener->serverAddress().isLoopback());
            QVERIFY(listener->serverPort() != 0);
            // Port 0 binds a free port, and the log names the port actually bound.
            const QString bound = HostPort(listener->serverAddress().toString(), listener->serverPort()).toHostPortString();
            // The whole list is compared, so no other debug line may appear. The first line
            // repeats the host as given, such as localhost:0, and the second has the resolved
            // address and the real port.
            QCOMPARE(capture.texts(QtDebugMsg),
                     QStringList({"Starting listening on " + host + ":0...",
                                  "Successfully bound to " + bound + ". Waiting for incoming connections."}));
        }
        Accepted accepted;
        accepted.watch(*listener);

        QTcpSocket client;
        client.connectToHost(listener->serverAddress(), listener->serverPort());
        QTRY_COMPARE_WITH_TIMEOUT(accepted.sockets.size(), size_t(1), kWait);
        QTcpSocket* server = accepted.sockets.front().get();
        QVERIFY(!qobject_cast<QSslSocket*>(server));
        // A child of the listener would be deleted with it at the reset() below, and then once
        // more by Accepted.
        QVERIFY(!server->parent());
        QCOMPARE(server->state(), QAbstractSocket::ConnectedState);
        QVERIFY(!listener->hasPendingConnections());
        QVERIFY(!listener->nextPendingConnection());

        QByteArray atServer, atClient;
        client.write("ping");
        QTRY_VERIFY_WITH_TIMEOUT(receivedAll(*server, atServer, "ping"), kWait);
        server->write("pong");
        QTRY_VERIFY_WITH_TIMEOUT(receivedAll(client, atClient, "pong"), kWait);

        // Sockets handed out outlive their listener.
        listener.reset();
        server->write("after");
        QTRY_VERIFY_WITH_TIMEOUT(receivedAll(client, atClient, "after"), kWait);
        QCOMPARE(atClient, QByteArray("pongafter"));
    }

    void tls_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("peerName");
        QTest::addColumn<bool>("succeeds");
        // The identity was made from an empty list of names, so these two rows rely on the
        // loopback names that createSelfSigned adds by itself.
        QTest::newRow("trusted, by address") << true << "127.0.0.1" << true;
        QTest::newRow("trusted, by name") << true << "localhost" << true;
        QTest::newRow("untrusted") << false << "127.0.0.1" << false;
        QTest::newRow("trusted, other name") << true << "other.example.com" << false;
    }

    void tls()
    {
        QFETCH(bool, trusted);
        QFETCH(QString, peerName);
        QFETCH(bool, succeeds);
        TcpListener listener(HostPort("127.0.0.1", 0), m_identity.certificate(), m_identity.privateKey());
        QCOMPARE(listener.certificate(), m_identity.certificate());
        Accepted accepted;
        accepted.watch(listener);

        QSslSocket client;
        if (trusted)
            trustOnly(client, m_identity.certificate());
        // The spies must be in place before connecting. The wait below ends on either outcome, so
        // a row that fails when it should succeed does not use up the whole limit.
        QSignalSpy encrypted(&client, &QSslSocket::encrypted);
        QSignalSpy failed(&client, &QAbstractSocket::errorOccurred);
        client.connectToHostEncrypted("127.0.0.1", listener.serverPort(), peerName);
        QTRY_VERIFY_WITH_TIMEOUT(encrypted.size() + failed.size() > 0, kWait);
        QCOMPARE(accepted.sockets.size(), size_t(1));
        auto* server = qobject_cast<QSslSocket*>(accepted.sockets.front().get());
        QVERIFY(server);
        QVERIFY(!server->parent());
        QCOMPARE(server->localCertificate(), m_identity.certificate());
        // The server's logger rides on its socket.
        QCOMPARE(server->findChildren<SslSocketLogger*>().size(), 1);

        if (!succeeds) {
            QCOMPARE(encrypted.size(), 0);
            QCOMPARE(client.error(), QAbstractSocket::SslHandshakeFailedError);
            QVERIFY(!server->isEncrypted());
            return;
        }
        QCOMPARE(encrypted.size(), 1);
        QCOMPARE(client.peerCertificate(), m_identity.certificate());
        QByteArray atServer;
        client.write("hello over tls");
        // The client can report encryption before the server has finished its side. Data read by
        // the server shows that its handshake is complete, so isEncrypted() is checked after it.
        QTRY_VERIFY_WITH_TIMEOUT(receivedAll(*server, atServer, "hello over tls"), kWait);
        QVERIFY(server->isEncrypted());
    }

    void tlsLoggerTexts()
    {
        // The client's logger writes each error once for peerVerifyError and once in the list.
        TcpListener listener(HostPort("127.0.0.1", 0), m_identity.certificate(), m_identity.privateKey());
        Accepted accepted;
        accepted.watch(listener);
        QSslSocket client;
        QSignalSpy failed(&client, &QAbstractSocket::errorOccurred);
        QStringList debugLines;
        {
            LogCapture capture;
            new SslSocketLogger(&client);
            // The client does not trust the certificate and asks for a name it lacks, so one
            // handshake gives two errors, each logged twice.
            client.connectToHostEncrypted("127.0.0.1", listener.serverPort(), "other.example.com");
            QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), kWait);
            debugLines = capture.texts(QtDebugMsg);
        }
        const QString selfSigned = "\"The certificate is self-signed, and untrusted\"";
        const QString mismatch = "\"The host name did not match any of the valid hosts for this certificate\"";
        QCOMPARE(debugLines.count(selfSigned), 2);
        QCOMPARE(debugLines.count(mismatch), 2);
    }

    void certificateWithoutKey()
    {
        // A certificate alone still makes TLS sockets; their handshakes cannot start.
        TcpListener listener(HostPort("127.0.0.1", 0), m_identity.certificate(), QSslKey());
        Accepted accepted;
        accepted.watch(listener);
        QSslSocket client;
        trustOnly(client, m_identity.certificate());
        // The client trusts the certificate and checks the right address, so the failure can only
        // come from the server's lack of a key.
        client.connectToHostEncrypted("127.0.0.1", listener.serverPort());
        QTRY_COMPARE_WITH_TIMEOUT(accepted.sockets.size(), size_t(1), kWait);
        auto* server = qobject_cast<QSslSocket*>(accepted.sockets.front().get());
        QVERIFY(server);
        // UnknownSocketError is what error() returns before anything has gone wrong, so any other
        // value marks the failure.
        QTRY_VERIFY_WITH_TIMEOUT(server->error() != QAbstractSocket::UnknownSocketError, kWait);
        QVERIFY(!server->isEncrypted());
        QVERIFY(!client.isEncrypted());
    }

    // Debian's own TLS client, verifying the chain and the address against the certificate,
    // exchanges a line each way with the listener's newest socket; returns what it reported.
    QByteArray exchangeWithOpenSslClient(TcpListener& listener, Accepted& accepted, const QStringList& options)
    {
        // Accepted may already hold sockets from an earlier call: with one in it, the wait below
        // is for a second. Each early return gives a reason for the callers' QVERIFY2 to print,
        // and the QProcess destructor then kills a client still running. Having arguments, this
        // slot is not run as a test by Qt Test.
        const size_t before = accepted.sockets.size();
        QProcess client;
        client.start("openssl", QStringList{"s_client", "-connect", "127.0.0.1:" + QString::number(listener.serverPort()),
                                            "-CAfile", m_certificateFile, "-verify_return_error", "-verify_ip",
                                            "127.0.0.1"}
                                    + options);
        if (!client.waitForStarted())
            return "not started";
        client.write("hello from s_client\n");
        // qWaitFor runs the event loop. The listener lives in this thread, so a blocking wait
        // would keep it from accepting.
        if (!QTest::qWaitFor([&] { return accepted.sockets.size() == before + 1; }, kWait))
            return "not accepted";
        auto* server = qobject_cast<QSslSocket*>(accepted.sockets.back().get());
        QByteArray received;
        if (!server || !QTest::qWaitFor([&] { return receivedAll(*server, received, "hello from s_client\n"); }, kWait))
            return "nothing received";
        if (!server->isEncrypted())
            return "not encrypted";
        server->write("hello from korvel\n");
        QByteArray output;
        if (!QTest::qWaitFor([&] { return receivedAll(client, output, "hello from korvel\n"); }, kWait))
            return "nothing sent";
        // End of input makes s_client close the connection and exit; without it the client would
        // go on waiting for more.
        client.closeWriteChannel();
        if (!QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, kWait))
            return "not finished";
        if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
            return "failed: " + client.readAllStandardError();
        // receivedAll has already taken part of standard output out of the process, so that part
        // is put in front of the rest. The report can be on either stream.
        return output + client.readAllStandardOutput() + client.readAllStandardError();
    }

    void openSslClient()
    {
        TcpListener listener(HostPort("127.0.0.1", 0), m_identity.certificate(), m_identity.privateKey());
        Accepted accepted;
        accepted.watch(listener);
        const QByteArray report = exchangeWithOpenSslClient(listener, accepted, {"-brief"});
        QVERIFY2(report.contains("Verification: OK"), report.constData());
        QVERIFY2(report.contains("CONNECTION ESTABLISHED"), report.constData());
    }

    void aSessionResumesOnANewConnection()
    {
        // The listener's sockets share one TLS context, so a ticket one of them issued is good
        // on the next: the client skips the full handshake (and the server its signature).
        if (!SharedTlsContext::isAvailable())
            QSKIP("Built without Qt's private headers: every socket has a TLS context of its own");
        TcpListener listener(HostPort("127.0.0.1", 0), m_identity.certificate(), m_identity.privateKey());
        Accepted accepted;
        accepted.watch(listener);
        const QString session = m_dir.filePath("session.pem");
        // The first client writes the session file that the next two read, so the order matters. A
        // TLS 1.3 ticket comes after the handshake, and the exchange of lines keeps the connection
        // open long enough to receive it.
        const QByteArray first = exchangeWithOpenSslClient(listener, accepted, {"-sess_out", session});
        QVERIFY2(first.contains("New, TLSv1.3"), first.constData());
        const QByteArray second = exchangeWithOpenSslClient(listener, accepted, {"-sess_in", session});
        QVERIFY2(second.contains("Reused, TLSv1.3"), second.constData());
        // A listener of its own has other ticket keys: the same ticket buys a full handshake.
        TcpListener other(HostPort("127.0.0.1", 0), m_identity.certificate(), m_identity.privateKey());
        // Certificate and key are the same as before, so the full handshake can only be due to the
        // other TLS context.
        Accepted acceptedByOther;
        acceptedByOther.watch(other);
        const QByteArray third = exchangeWithOpenSslClient(other, acceptedByOther, {"-sess_in", session});
        QVERIFY2(third.contains("New, TLSv1.3"), third.constData());
    }

    void cannotListen_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("portInUse");
        QTest::addColumn<QString>("reason");
        QTest::newRow("port in use") << "127.0.0.1" << true << "The bound address is already in use";
        QTest::newRow("address of no interface here") << "192.0.2.1" << false << "The address is not available";
        QTest::newRow("not a host name") << "bad host name" << false << "Invalid hostname";
        QTest::newRow("no host") << "" << false << "No host name given";
    }

    void cannotListen()
    {
        QFETCH(QString, host);
        QFETCH(bool, portInUse);
        QFETCH(QString, reason);
        // Keeps its port taken until the child has ended. The system holds the port, so this works
        // although waitForFinished() runs no event loop here.
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::LocalHost, 0));
        const QString port = QString::number(portInUse ? blocker.serverPort() : 47000);

        QProcess child;
        child.start(LISTEN_HELPER_PATH, {host, port});
        QVERIFY(child.waitForFinished(kWait));
        const QString output = QString::fromUtf8(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 255);
        const QString line = "Cannot listen on " + host + ":" + port + ". Error from QTcpServer: " + reason;
        QVERIFY2(output.contains(line), qPrintable(output));
        QVERIFY(!output.contains("Successfully bound"));
    }

    void handshakesFinishOnSeveralThreadsAtOnce()
    {
        // As the server does: each accepted socket goes to one of a few threads to finish its
        // handshake. The sockets share one TLS context, so nothing of it may be written per
        // handshake; a race there corrupted the heap within a few rounds.
        constexpr int kThreads = 4;
        constexpr int kClients = 48;
        TcpListener listener(HostPort("127.0.0.1", 0), m_identity.certificate(), m_identity.privateKey());
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.push_back(std::make_unique<QThread>());
            threads.back()->start();
        }
        // The receiver is the socket, so the count goes up on the socket's own thread, and several
        // threads may add to it at once.
        std::atomic<int> encryptedAtServer{0};
        std::vector<QTcpSocket*> servers;
        QObject::connect(&listener, qOverload<QTcpSocket*>(&TcpListener::newConnection), &listener,
                         [&](QTcpSocket* socket) {
                             QObject::connect(qobject_cast<QSslSocket*>(socket), &QSslSocket::encrypted, socket,
                                              [&encryptedAtServer] { ++encryptedAtServer; });
                             // The handler runs in this thread, where the socket still lives, and
                             // only from there can it be moved. The size is read before the socket
                             // is added, so threads are taken in turn: 0, 1, 2, 3, 0.
                             socket->moveToThread(threads[servers.size() % kThreads].get());
                             servers.push_back(socket);
                         });
        for (int round = 0; round < 4; ++round) {
            std::vector<std::unique_ptr<QSslSocket>> clients;
            int encryptedAtClients = 0;
            for (int i = 0; i < kClients; ++i) {
                clients.push_back(std::make_unique<QSslSocket>());
                clients.back()->setPeerVerifyMode(QSslSocket::VerifyNone);
                QObject::connect(clients.back().get(), &QSslSocket::encrypted, this,
                                 [&encryptedAtClients] { ++encryptedAtClients; });
                clients.back()->connectToHostEncrypted("127.0.0.1", listener.serverPort());
            }
            QTRY_COMPARE_WITH_TIMEOUT(encryptedAtClients, kClients, kWait);
            // The server's count is never reset: with 48 clients a round it must reach 48, 96, 144
            // and 192.
            QTRY_COMPARE_WITH_TIMEOUT(encryptedAtServer.load(), (round + 1) * kClients, kWait);
        }
        // Each socket is deleted on the thread it was moved to. The blocking call returns after
        // the deletion, so the threads' event loops, which carry it out, may be stopped only after
        // this loop.
        for (QTcpSocket* socket : servers)
            QMetaObject::invokeMethod(socket, [socket] { delete socket; }, Qt::BlockingQueuedConnection);
        for (auto& thread : threads) {
            // A QThread must not be destroyed while it runs, so each is waited for after its event
            // loop is told to end.
            thread->quit();
            thread->wait();
        }
    }

    void childListens()
    {
        // The same child ends normally when it can bind.
        QProcess child;
        child.start(LISTEN_HELPER_PATH, {"localhost", "0"});
        QVERIFY(child.waitForFinished(kWait));
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(child.readAllStandardError().contains("Successfully bound to "));
    }
};

KORVEL_TEST_CLASS(tst_TcpListener)
#include "tst_tcplistener.moc"
