// A TLS connection handed over with bytes its TLS layer already read from the network and not yet
// decrypted, as the socket-type detection leaves one whose client sent a burst: with the kernel's
// buffer empty no notification comes for them, so the server must decrypt them itself.

#include <test_support/TestMain.h>

#include "TestHttpServer.h"

#include "http_server_core/HttpResponse.h"
#include "http_server_core/HttpServer.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTest>

#include <sys/ioctl.h>

#include <memory>

namespace
{
// What the detection lets a socket read ahead of the hand-off.
constexpr qint64 kReadAheadBufferSize = 16384;

qint64 bytesInKernel(const QTcpSocket* socket)
{
    int pending = 0;
    return ::ioctl(int(socket->socketDescriptor()), FIONREAD, &pending) == 0 ? pending : -1;
}
}

class tst_TlsReadAhead : public QObject
{
    Q_OBJECT
private:
    TestCertificates m_certificates;

private slots:
    void initTestCase() { QVERIFY(m_certificates.make()); }

    void burstReadAheadIsServed_data()
    {
        QTest::addColumn<QByteArray>("burst");
        QTest::addColumn<QByteArrayList>("statuses");
        const QByteArray next = "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n";
        QTest::newRow("431 asked to keep the connection, a request behind it")
            << "GET /hello HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\nX-Big: " + QByteArray(33000, 'b') + "\r\n\r\n" + next
            << QByteArrayList{"431"};
        // More than two TLS records in all, so that some are still to decrypt at the hand-off.
        const QByteArray padded = "GET /hello HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\nX-Pad: " + QByteArray(4000, 'p') + "\r\n\r\n";
        QTest::newRow("a long header line, then more requests")
            << "GET /hello HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\nX-Long: " + QByteArray(24000, 'l') + "\r\n\r\n"
                   + padded + padded + padded + padded + next
            << QByteArrayList{"200", "200", "200", "200", "200", "200"};
    }
    void burstReadAheadIsServed()
    {
        QFETCH(QByteArray, burst);
        QFETCH(QByteArrayList, statuses);

        QSslServer listener;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(m_certificates.certificate);
        configuration.setPrivateKey(m_certificates.key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        listener.setSslConfiguration(configuration);
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        HttpServer http;
        http.setReadTimeout(std::chrono::seconds(5));
        connect(&http, &HttpServer::httpRequest, this, [](HttpRequestContext* context) { context->response()->send("hello"); });

        RawClient client(&m_certificates);
        QVERIFY(client.connectTo(listener.serverPort()));
        QTRY_VERIFY(listener.hasPendingConnections());
        auto* accepted = qobject_cast<QSslSocket*>(listener.nextPendingConnection());
        QVERIFY(accepted);
        std::unique_ptr<QSslSocket> socket(accepted);
        socket->setReadBufferSize(kReadAheadBufferSize);

        // The burst is read up to the buffer's size: the rest waits in the TLS layer, and the
        // kernel holds nothing that could wake the socket again.
        client.send(burst);
        QTRY_VERIFY_WITH_TIMEOUT(socket->bytesAvailable() == kReadAheadBufferSize && socket->encryptedBytesAvailable() > 0
                                     && bytesInKernel(socket.get()) == 0,
                                 20000);
        QTest::qWait(50);
        QCOMPARE(bytesInKernel(socket.get()), 0);

        http.handleIncomingConnection(socket.release());
        QVERIFY(client.waitForResponses(int(statuses.size())));
        const QList<QByteArray> responses = client.responses();
        QCOMPARE(responses.size(), statuses.size());
        for (qsizetype i = 0; i < responses.size(); ++i)
            QCOMPARE(responses[i].mid(9, 3), statuses[i]);
        if (statuses.first() == "431")
            QVERIFY(client.waitForClose());
    }
};

KORVEL_TEST_CLASS(tst_TlsReadAhead)
#include "tst_tlsreadahead.moc"
