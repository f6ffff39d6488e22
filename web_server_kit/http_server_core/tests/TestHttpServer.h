#pragma once

// The HTTP library served on 127.0.0.1 as the web layer would use it: a listener (plain, or TLS
// with a certificate of a test CA made by openssl) hands every accepted socket to one HttpServer,
// and a small responder answers by path. Clients connect with raw sockets, curl or openssl.
// Main thread only.

#include "http_server_core/HttpRequestContext.h"
#include "http_server_core/HttpServer.h"

#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class ClientLedger;
class QTestData;


// A CA and a server certificate for 127.0.0.1 in a temporary folder, made with the openssl tool.
struct TestCertificates
{
    bool make();
    QTemporaryDir dir;
    QString caPath;
    QSslCertificate certificate;
    QSslKey key;
    QSslCertificate ca;
};

class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    // Without certificates the listener is plain TCP.
    explicit TestHttpServer(const TestCertificates* certificates = nullptr);
    bool listen();
    quint16 port() const { return m_listener->serverPort(); }
    HttpServer& http() { return m_http; }
    QString url(const QString& path) const;
    // The path of the 10-byte file "0123456789" that /file serves.
    QString filePath() const { return m_dir.filePath(QStringLiteral("ten.bin")); }
    int requestCount() const { return m_requestCount; }
    // The context of the last /never request while it lives.
    HttpRequestContext* unansweredContext() const { return m_unanswered; }
    // The server's end of the last connection accepted, while it lives.
    QTcpSocket* lastAccepted() const { return m_lastAccepted; }
    // When set, each accepted socket gets an account in it, as admission gives one.
    std::shared_ptr<ClientLedger> ledger;
    // What /large serves: far more than the kernel's buffers of a connection hold.
    static constexpr int kLargeBodySize = 64 * 1024 * 1024;

private:
    void respond(HttpRequestContext* context);

    HttpServer m_http;
    std::unique_ptr<QTcpServer> m_listener;
    bool m_tls;
    QTemporaryDir m_dir;
    QPointer<HttpRequestContext> m_held;
    QPointer<HttpRequestContext> m_unanswered;
    QPointer<QTcpSocket> m_lastAccepted;
    int m_requestCount = 0;
};

// A plain and a TLS server side by side, for cases run over both transports.
struct TestHttpServers
{
    // Makes the certificates and starts both listening.
    bool start();
    TestHttpServer& server(bool tls) { return tls ? *tlsServer : *plainServer; }
    const TestCertificates* certificatesFor(bool tls) const { return tls ? &certificates : nullptr; }

    TestCertificates certificates;
    std::unique_ptr<TestHttpServer> plainServer;
    std::unique_ptr<TestHttpServer> tlsServer;
};

// A raw client: every byte received, and whether the server closed the connection.
class RawClient : public QObject
{
    Q_OBJECT
public:
    explicit RawClient(const TestCertificates* certificates = nullptr);
    // Connected (and encrypted for TLS) when it returns true; runs the event loop meanwhile.
    bool connectTo(quint16 port);
    void send(const QByteArray& bytes);
    // Runs the event loop until the server closes the connection; false after the safety cap.
    bool waitForClose();
    // Runs the event loop until `count` whole responses have arrived.
    bool waitForResponses(int count);
    QList<QByteArray> responses() const;
    void abort();

    QByteArray received;
    bool closed = false;

private:
    std::unique_ptr<QTcpSocket> m_socket;
    bool m_tls;
};

// Runs a child process to its end while the event loop serves it.
struct ProcessResult
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};
ProcessResult runProcess(const QString& program, const QStringList& arguments);

// Named files in the folder plus open unnamed ones (Linux makes temporary files without a name
// until one is asked for).
int temporaryFilesIn(const QString& path);

// The rows of a case once over plain TCP and once over TLS: the name gets " plain" or " tls" and
// the row starts with the bool column "tls"; `fill` adds the rest.
void addTransportRows(const char* name, const std::function<void(QTestData&)>& fill);

// The value of the first header of that name (any case) in a response's header block.
QByteArray headerValue(const QByteArray& response, const QByteArray& name);
