#pragma once

// The server's one listening socket. It listens from construction until destruction and hands
// every accepted connection to its owner as a parentless, connected socket: a QTcpSocket for
// plain TCP when the certificate is null, else a QSslSocket whose server-side handshake is under
// way. TLS is 1.2 or later; TLS 1.2 offers only ECDHE key exchange with AEAD ciphers
// (serverTls12Ciphers), TLS 1.3 what the crypto library offers; the rest of the TLS settings come
// from the default TLS configuration. With a ConnectionAdmission, a connection past its bounds is
// closed at accept, before any socket or TLS work, and every accepted one counts until its socket
// is destroyed.
// Binding failure is fatal: the process ends with exit code -1 after a critical log line.
// Lives on the thread that created it; its new sockets start on that thread too.

#include <qtaux_core/prime/HostPort.h>
#include <qtaux_network/impl/SharedTlsContext.h>

#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <memory>

class ConnectionAdmission;
class QTcpSocket;

class TcpListener : public QTcpServer
{
    Q_OBJECT

public:
    // Connections the kernel queues before they are accepted.
    static constexpr int kListenBacklog = 1024;

    // A host that is not an address is resolved (a start-up call that may block briefly) and the
    // first of its addresses that binds is used; a name that resolves to nothing is a binding
    // failure, so a name never silently means every interface.
    TcpListener(const HostPort& hostPort, const QSslCertificate& certificate, const QSslKey& privateKey,
                QObject* parent = nullptr);

    // Binds the address and lets it go at once, ending the process as a failed listener does when
    // it cannot: a start-up can learn that its port is free before it does anything lasting.
    static void probeOrExit(const HostPort& hostPort);

    // The TLS 1.2 cipher suites in the crypto library's names, preferred first: ECDHE with
    // AES-GCM or ChaCha20-Poly1305, for ECDSA and RSA certificates.
    static const QString& serverTls12Ciphers();

    // Set before the event loop delivers the first connection; null admits every connection.
    void setConnectionAdmission(std::shared_ptr<ConnectionAdmission> admission);

    const QSslCertificate& certificate() const { return m_certificate; }
    const QSslKey& privateKey() const { return m_privateKey; }

Q_SIGNALS:
    // The receiver takes ownership of `socket`. Sockets never enter QTcpServer's own queue, so
    // nextPendingConnection() always returns nothing.
    void newConnection(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Probe
    {
    };
    explicit TcpListener(Probe) {}
    void listenOrExit(const HostPort& hostPort, bool isProbe = false);

    QSslCertificate m_certificate;
    QSslKey m_privateKey;
    std::shared_ptr<ConnectionAdmission> m_admission;
    // Its TLS sockets share one context (impl/SharedTlsContext.h).
    qtaux_network_impl::SharedTlsContext m_tlsContext;
};
