#include "TcpListener.h"

#include <qtaux_network/SslSocketLogger.h>

#include <QHostInfo>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QtDebug>

#include <cstdlib>

#include <unistd.h>

TcpListener::TcpListener(const HostPort& hostPort, const QSslCertificate& certificate, const QSslKey& privateKey,
                         QObject* parent)
    : QTcpServer(parent)
    , m_certificate(certificate)
    , m_privateKey(privateKey)
{
    listenOrExit(hostPort);
}

void TcpListener::probeOrExit(const HostPort& hostPort)
{
    TcpListener probe{Probe()};
    probe.listenOrExit(hostPort, true);
}

void TcpListener::listenOrExit(const HostPort& hostPort, bool isProbe)
{
    if (!isProbe)
        qDebug().noquote() << QStringLiteral("Starting listening on ") + hostPort.toHostPortString() + QStringLiteral("...");

    QList<QHostAddress> addresses;
    QString error;
    const QString host = hostPort.host().trimmed();
    const QHostAddress literal(host);
    if (!literal.isNull()) {
        addresses.append(literal);
    } else {
        const QHostInfo info = QHostInfo::fromName(host);
        addresses = info.addresses();
        error = info.error() == QHostInfo::NoError ? QStringLiteral("Host not found") : info.errorString();
    }

    // Qt's default of 50 drops a burst of connects into the clients' one-second SYN retries; the
    // kernel caps this at net.core.somaxconn.
    setListenBacklogSize(kListenBacklog);
    for (const QHostAddress& address : std::as_const(addresses)) {
        if (listen(address, hostPort.port())) {
            if (isProbe)
                return;
            qDebug().noquote() << QStringLiteral("Successfully bound to ")
                    + HostPort(serverAddress().toString(), serverPort()).toHostPortString()
                    + QStringLiteral(". Waiting for incoming connections.");
            return;
        }
        error = errorString();
    }

    qCritical().noquote() << QStringLiteral("Cannot listen on ") + hostPort.toHostPortString()
            + QStringLiteral(". Error from QTcpServer: ") + error;
    std::exit(-1);
}

void TcpListener::incomingConnection(qintptr socketDescriptor)
{
    QTcpSocket* socket = nullptr;
    QSslSocket* sslSocket = nullptr;
    if (m_certificate.isNull()) {
        socket = new QTcpSocket;
    } else {
        sslSocket = new QSslSocket;
        new SslSocketLogger(sslSocket);
        socket = sslSocket;
    }
    if (!socket->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        qCritical() << "Cannot set socket descriptor: " << socketDescriptor << ".";
        // The socket did not take the descriptor, so nothing else closes it.
        ::close(static_cast<int>(socketDescriptor));
        socket->deleteLater();
        return;
    }
    if (sslSocket) {
        // Clients are never asked for certificates: without a CA list and peer verification each
        // handshake neither sends every CA name nor builds a certificate store of its own, which
        // costs CPU and memory per connection.
        QSslConfiguration configuration = sslSocket->sslConfiguration();
        configuration.setCaCertificates({});
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        configuration.setPrivateKey(m_privateKey);
        configuration.setLocalCertificate(m_certificate);
        sslSocket->setSslConfiguration(configuration);
        m_tlsContext.beforeHandshake(sslSocket);
        sslSocket->startServerEncryption();
        m_tlsContext.afterHandshakeStarted(sslSocket);
    }
    Q_EMIT newConnection(socket);
}
