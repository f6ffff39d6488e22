/*
 * Runs the HTTP library and its clients in one process and on one thread, over real loopback
 * sockets. A listener passes each accepted socket to the HTTP server, whose requests come back to
 * a responder that picks the answer by path. On the other end a raw client gathers bytes as they
 * arrive, and its waits cut them into whole responses. Since both ends need the same event loop,
 * waits spin it instead of blocking; only making the certificates blocks, before any server
 * exists.
 */
#include "TestHttpServer.h"

#include "http_server_core/HttpRequest.h"
#include "http_server_core/HttpRequestContext.h"
#include "http_server_core/HttpResponse.h"

#include <qtaux_network/ConnectionAccount.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <QTimer>

namespace
{
constexpr int kSafetyCapMs = 30000;

// Blocks without serving the event loop. A tool that cannot be started also ends up here as false,
// because waitForFinished then fails.
bool runOpenSsl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << "openssl failed:" << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

// A file that cannot be read gives empty bytes, from which a null certificate or key is built; the
// last check of make() catches that.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Spins the event loop until the condition holds or the safety cap passes.
template <typename Condition>
bool spinUntil(Condition condition)
{
    // The condition is looked at before the deadline on each round, so one that comes true during
    // the last wait still counts.
    QDeadlineTimer deadline(kSafetyCapMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Whole responses at the front of the bytes, split by their Content-Length.
QList<QByteArray> splitResponses(const QByteArray& bytes)
{
    QList<QByteArray> responses;
    qsizetype at = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf("\r\n\r\n", at);
        if (end < 0)
            break;
        // The head keeps its closing empty line, so even the last header line ends in a CR LF for
        // the length search to find.
        const QByteArray head = bytes.mid(at, end + 4 - at);
        qint64 length = 0;
        // The pattern is 18 bytes long with its leading CR LF. After "HTTP/1.1 200 OK" it matches
        // at 15, the number starts at 33, and the search for its end starts at 17 to skip the CR
        // LF just matched. Without the field the body counts as empty.
        const qsizetype field = head.toLower().indexOf("\r\ncontent-length: ");
        if (field >= 0)
            length = head.mid(field + 18, head.indexOf("\r\n", field + 2) - field - 18).toLongLong();
        if (end + 4 + length > bytes.size())
            break;
        // Reached only when the whole body is there; a response still arriving is left out and
        // found by a later call, which splits from the start again.
        responses.append(bytes.mid(at, end + 4 + length - at));
        at = end + 4 + length;
    }
    return responses;
}
}

bool TestCertificates::make()
{
    if (!dir.isValid())
        return false;
    caPath = dir.filePath("ca.pem");
    const QString caKey = dir.filePath("ca.key"), key = dir.filePath("server.key"), csr = dir.filePath("server.csr"),
                  cert = dir.filePath("server.pem"), ext = dir.filePath("ext.cnf");
    // Clients look for an IP address in the subjectAltName. The extension is given at signing,
    // since that step takes it from this file and not from the request.
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly) || extFile.write("subjectAltName=IP:127.0.0.1\n") < 0)
        return false;
    // Closed before openssl runs, so that the buffered line is on disk when the tool reads it.
    extFile.close();
    // With -nodes the keys are written without a passphrase: openssl does not stop to ask for one,
    // and QSslKey needs none.
    const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The order matters: the CA's key and certificate sign the server's request, so both must
    // exist first. A failed step skips the rest.
    if (!runOpenSsl(QStringList{"req", "-x509"} + ecKey + QStringList{"-keyout", caKey, "-out", caPath, "-days", "2", "-subj", "/CN=Korvel Test CA"})
        || !runOpenSsl(QStringList{"req"} + ecKey + QStringList{"-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1"})
        || !runOpenSsl({"x509", "-req", "-in", csr, "-CA", caPath, "-CAkey", caKey, "-CAcreateserial", "-out", cert,
                        "-days", "2", "-extfile", ext}))
        return false;
    certificate = QSslCertificate(readFile(cert));
    // The algorithm must match the kind of key requested above, or the key is null.
    this->key = QSslKey(readFile(key), QSsl::Ec);
    ca = QSslCertificate(readFile(caPath));
    return !certificate.isNull() && !this->key.isNull() && !ca.isNull();
}

TestHttpServer::TestHttpServer(const TestCertificates* certificates) : m_tls(certificates)
{
    if (certificates) {
        auto* sslServer = new QSslServer;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificates->certificate);
        configuration.setPrivateKey(certificates->key);
        // The server asks its clients for no certificate.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        sslServer->setSslConfiguration(configuration);
        m_listener.reset(sslServer);
    } else {
        m_listener = std::make_unique<QTcpServer>();
    }
    // A TLS socket is handed over once its handshake is done, as the web layer does.
    connect(m_listener.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        // Takes everything that is queued, since more than one connection may be waiting by the
        // time this runs.
        while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
            m_lastAccepted = socket;
            // Read at each accept, so a test sets the ledger before its client connects.
            if (ledger)
                new ConnectionAccount(ledger, socket->peerAddress(), socket);
            m_http.handleIncomingConnection(socket);
        }
    });
    connect(&m_http, &HttpServer::httpRequest, this, &TestHttpServer::respond);
    QFile file(filePath());
    if (file.open(QIODevice::WriteOnly))
        file.write("0123456789");
}

bool TestHttpServer::listen()
{
    // Port 0 lets the system pick a free one, so servers can run side by side. The port, and with
    // it url(), is meaningful only after this succeeds.
    return m_listener->listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::url(const QString& path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? "https" : "http").arg(port()).arg(path);
}

void TestHttpServer::respond(HttpRequestContext* context)
{
    // Counted before the path is looked at, answered or not, so a count of 0 shows that a refused
    // request never came this far.
    ++m_requestCount;
    const HttpRequest* request = context->request();
    HttpResponse* response = context->response();
    const QString path = request->path();
    if (path == "/hello") {
        response->setContentType("text/plain");
        response->send("hello");
    } else if (path == "/file" || path == "/text-file") {
        response->setContentType(path == "/file" ? "application/octet-stream" : "text/plain");
        auto* file = new QFile(filePath());
        file->open(QIODevice::ReadOnly);
        response->setMessageBody(file);
    } else if (path == "/not-found-file") {
        response->setStatusCode(404);
        auto* file = new QFile(filePath());
        file->open(QIODevice::ReadOnly);
        response->setMessageBody(file);
    } else if (path == "/cookies") {
        HttpCookie session("KorvelUserSessionId", "00ff");
        session.setPath("/api/v1");
        session.setSecure(true);
        session.setHttpOnly(true);
        session.setSameSite("Strict");
        response->addCookie(HttpCookie("a", "1"));
        response->addCookie(session);
        // Framing is the writer's alone.
        response->headers().setHeader("Content-Length", "999");
        response->headers().setHeader("Transfer-Encoding", "chunked");
        // The body is one byte: if the 999 set above reached the client, splitResponses would wait
        // for 998 more bytes and never report the response.
        response->send("c");
    } else if (path == "/inject") {
        // Sent as it stands, this value would end its line and start a Set-Cookie header of its
        // own. The next two put a control character in a name and a tab, which is allowed, in a
        // value.
        response->headers().addHeader("X-Name", "a\r\nSet-Cookie: evil=1");
        response->headers().addHeader("X-Bell\a", "1");
        response->headers().addHeader("X-Tab", "a\tb");
        response->send("ok");
    } else if (path == "/big-header") {
        response->headers().addHeader("X-Big", QString(5000, QLatin1Char('h')));
        response->send("x");
    } else if (path == "/echo") {
        // For a multipart body with one field f holding x, the answer is "Post /echo", an empty
        // line and "[f||x]"; a part without data leaves its last place empty.
        QByteArray text = request->method().name().toUtf8() + ' ' + request->uri().toUtf8() + '\n' + request->messageBody();
        for (const HttpMultipartFormDataPart& part : request->multipartFormData().parts) {
            text += "\n[" + findByName(part.contentDispositionParameters, "name").value.toUtf8() + "|"
                    + findByName(part.contentDispositionParameters, "filename").value.toUtf8() + "|"
                    + (part.hasData() ? part.data->readAll() : QByteArray()) + "]";
        }
        response->send(text);
    } else if (path == "/digest") {
        QByteArray text;
        for (const HttpMultipartFormDataPart& part : request->multipartFormData().parts) {
            // Hashes straight from the part's device, so a large part is not loaded whole.
            QCryptographicHash hash(QCryptographicHash::Sha1);
            hash.addData(part.data.get());
            text += QByteArray::number(part.data->size()) + ' ' + hash.result().toHex() + '\n';
        }
        response->send(text);
    } else if (path == "/large") {
        response->send(QByteArray(kLargeBodySize, 'l'));
    } else if (path == "/hold") {
        // Only the latest held context is kept, for the whole server and not per connection.
        m_held = context;
    } else if (path == "/release") {
        // Ready before the held one, which must still go out first.
        response->send("released");
        // Sends the held answer on a later turn of the event loop, once "released" is already
        // ready. The guarded pointer is null if the held request has gone by then.
        QTimer::singleShot(0, this, [this] {
            if (m_held)
                m_held->response()->send("held");
        });
    } else if (path == "/never") {
        // The response is never announced.
        m_unanswered = context;
    } else {
        response->setStatusCode(404);
        response->send({});
    }
}

bool TestHttpServers::start()
{
    // The certificates come first because the TLS server copies them into its configuration while
    // it is constructed.
    if (!certificates.make())
        return false;
    plainServer = std::make_unique<TestHttpServer>();
    tlsServer = std::make_unique<TestHttpServer>(&certificates);
    return plainServer->listen() && tlsServer->listen();
}

RawClient::RawClient(const TestCertificates* certificates) : m_tls(certificates)
{
    if (certificates) {
        auto* socket = new QSslSocket;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // Replaces the system's CAs, so the handshake succeeds only with a certificate the test CA
        // signed.
        configuration.setCaCertificates({certificates->ca});
        socket->setSslConfiguration(configuration);
        m_socket.reset(socket);
    } else {
        m_socket = std::make_unique<QTcpSocket>();
    }
    connect(m_socket.get(), &QIODevice::readyRead, this, [this] { received += m_socket->readAll(); });
    // Set by a close from either end, abort() included, and never reset: a client object serves
    // one connection.
    connect(m_socket.get(), &QAbstractSocket::disconnected, this, [this] { closed = true; });
}

bool RawClient::connectTo(quint16 port)
{
    if (m_tls) {
        auto* socket = static_cast<QSslSocket*>(m_socket.get());
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        // A close ends the wait early, so the state is checked again to tell success from failure.
        return spinUntil([&] { return socket->isEncrypted() || closed; }) && socket->isEncrypted();
    }
    m_socket->connectToHost(QHostAddress::LocalHost, port);
    return spinUntil([&] { return m_socket->state() == QAbstractSocket::ConnectedState || closed; })
           && m_socket->state() == QAbstractSocket::ConnectedState;
}

void RawClient::send(const QByteArray& bytes)
{
    // Only queues the bytes; they leave as the event loop runs, so a wait has to follow.
    m_socket->write(bytes);
}

bool RawClient::waitForClose()
{
    return spinUntil([&] { return closed; });
}

bool RawClient::waitForResponses(int count)
{
    // Responses that arrived before a close still count, hence the second look after the wait.
    return spinUntil([&] { return splitResponses(received).size() >= count || closed; }) && splitResponses(received).size() >= count;
}

QList<QByteArray> RawClient::responses() const
{
    return splitResponses(received);
}

void RawClient::abort()
{
    m_socket->abort();
}

ProcessResult runProcess(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    // Spins the event loop rather than blocking as runOpenSsl does: the child may be a client of a
    // server on this very thread.
    if (!process.waitForStarted() || !spinUntil([&] { return process.state() == QProcess::NotRunning; })) {
        process.kill();
        // Reaps the killed child before its QProcess is destroyed. The result keeps exit code -1,
        // as it does for a program that never started.
        process.waitForFinished();
        return result;
    }
    // The exit code of a crashed process means nothing, so a crash is reported as -1 too.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

int temporaryFilesIn(const QString& path)
{
    int count = int(QDir(path).entryList(QDir::Files | QDir::Hidden).size());
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Each entry links to a file this process has open. System is needed to list links whose
    // target no longer exists under its name, as with unnamed files.
    for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        // Linux appends "(deleted)" to the target of a file without a name, so a named file that
        // is open is not counted twice. The added slash keeps out folders whose names merely begin
        // with this path.
        if (target.startsWith(path + QLatin1Char('/')) && target.endsWith(QLatin1String("(deleted)")))
            ++count;
    }
    return count;
}

void addTransportRows(const char* name, const std::function<void(QTestData&)>& fill)
{
    for (bool tls : {false, true}) {
        QTestData& row = QTest::newRow(QByteArray(name + QByteArray(tls ? " tls" : " plain")).constData());
        // The caller must have added the "tls" column first, before those that `fill` streams
        // into.
        row << tls;
        fill(row);
    }
}

QByteArray headerValue(const QByteArray& response, const QByteArray& name)
{
    // Only the header block is searched, so a body that looks like a header cannot match.
    // Splitting at the line feed leaves a carriage return, which trimmed() removes.
    for (const QByteArray& line : response.left(response.indexOf("\r\n\r\n")).split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ": "))
            return line.mid(name.size() + 2).trimmed();
    }
    // A missing header and one with an empty value look the same to the caller.
    return {};
}

#include "moc_TestHttpServer.cpp"
