#include "TcpListener.h"

#include <qtaux_network/ConnectionAdmission.h>
#include <qtaux_network/SslSocketLogger.h>

#include <QHostInfo>
#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QtDebug>

#include <cstdlib>

#include <sys/socket.h>
#include <unistd.h>

namespace
{
QHostAddress peerAddressOf(qintptr socketDescriptor)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return {};
    return QHostAddress(reinterpret_cast<const sockaddr*>(&storage));
}

// A reset, not an orderly close: a refused flood leaves no TIME_WAIT behind on the server.
void closeAtOnce(qintptr socketDescriptor)
{
    const linger abortive{1, 0};
    ::setsockopt(int(socketDescriptor), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(int(socketDescriptor));
}
}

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

const QString& TcpListener::serverTls12Ciphers()
{
    static const QString ciphers = QStringLiteral(
        "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
        "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305");
    return ciphers;
}

void TcpListener::setConnectionAdmission(std::shared_ptr<ConnectionAdmission> admission)
{
    m_admission = std::move(admission);
}

void TcpListener::incomingConnection(qintptr socketDescriptor)
{
    QHostAddress peerAddress;
    if (m_admission) {
        peerAddress = peerAddressOf(socketDescriptor);
        // A peer already gone has no address to count under.
        if (peerAddress.isNull() || m_admission->admit(peerAddress) != ConnectionAdmission::Verdict::Admitted) {
            closeAtOnce(socketDescriptor);
            return;
        }
    }
    QTcpSocket* socket = nullptr;
    QSslSocket* sslSocket = nullptr;
    if (m_certificate.isNull()) {
        socket = new QTcpSocket;
    } else {
        sslSocket = new QSslSocket;
        new SslSocketLogger(sslSocket);
        socket = sslSocket;
    }
    if (m_admission)
        m_admission->countUntilDestroyed(socket, peerAddress);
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
        // Qt's default list offers static-RSA (no forward secrecy), CBC and PSK suites in TLS 1.2.
        configuration.setProtocol(QSsl::TlsV1_2OrLater);
        static const QList<QSslCipher> ciphers = [] {
            QSslConfiguration parsed;
            parsed.setCiphers(serverTls12Ciphers());
            return parsed.ciphers();
        }();
        configuration.setCiphers(ciphers);
        // Qt's session sharing caches each finished handshake's session in the socket's TLS
        // context. The context is shared (impl/SharedTlsContext.h) and handshakes finish on
        // several threads at once, which would race on that cache; the tickets that let clients
        // resume are the TLS context's own and need no such cache.
        configuration.setSslOption(QSsl::SslOptionDisableSessionSharing, true);
        sslSocket->setSslConfiguration(configuration);
        m_tlsContext.beforeHandshake(sslSocket);
        sslSocket->startServerEncryption();
        m_tlsContext.afterHandshakeStarted(sslSocket);
    }
    Q_EMIT newConnection(socket);
}

#include "moc_TcpListener.cpp"
