// Outside bytes into the web layer's readers: the input's first byte picks the target.
// Even: the rest, split at the first NUL, is an Authorization value and a Cookie header value,
// judged by the API authenticator (Bearer, Basic, cookie) and the session cookie reader over a
// real server core with one live session and one user. Odd: the rest is written, as raw frames
// after a good handshake, into the WebSocket event stream over a loopback socket; the server must
// answer nothing and stay up. Nothing may crash.
// The live session's id and the user's web API token are fixed (SessionIdHex, TokenHex), so a seed
// corpus can hold inputs that are accepted.
#include <http_request_processor/impl/KorvelUserSessionIdCookie.h>
#include <http_request_processor/impl/UserAuthenticator.h>
#include <http_request_processor/impl/WebSocketServer.h>
#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/PasswordCheckQueue.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <http_server_core/HttpRequest.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/SelfSignedSslCertificateOptions.h>
#include <qtaux_network/impl/SslCertificateUtilImpl.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/WebApiAccessTokens.h>
#include <persistent_data_entities/TextMessage.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdint>
#include <cstdlib>

using namespace http_request_processor_impl;

namespace
{

// 32 bytes, as generated session ids are.
const QByteArray SessionIdHex = "5e55105e55105e55105e55105e55105e55105e55105e55105e55105e55105e55";
const QByteArray TokenHex = "70e4e170e4e170e4e170e4e170e4e170";

struct Web
{
    QTemporaryDir dir;
    Engine* engine = nullptr;
    KorvelServer* server = nullptr;
    UserAuthenticator* authenticator = nullptr;
    WebSocketServer* webSockets = nullptr;
    QTcpServer listener;
    QByteArray sessionIdHex;

    Web()
    {
        qputenv("QT_LOGGING_RULES", "*=false");
        PasswordHash::setCost({64, 1, 1});
        // Wrong Basic passwords by the thousand: the throttle's growing delay would outlast the wait.
        PasswordCheckQueue::setDefaultThrottle({1 << 30, 1, 1, 1 << 30, 1 << 30});
        auto* storage = new StorageImpl(dir.path() + QStringLiteral("/korvel.db"), nullptr);
        engine = Engine::create(createStorageCache(storage, nullptr), nullptr);
        // A certificate stored beforehand, as an earlier start leaves it: otherwise the server
        // makes its own on the pool while inputs run, and what that thread holds when the run
        // ends reads as leaked.
        QStringList errors;
        const SslCertificate made = qtaux_network_impl::SslCertificateUtilImpl::createSelfSigned(2048, {}, &errors);
        engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(
            SelfSignedSslCertificateOptions(made.certificate().toPem(), made.privateKey().toPem()));
        server = new KorvelServer(KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false,
                                                     dir.path() + QStringLiteral("/attachments"), 1800, 604800),
                                  engine, nullptr);
        engine->userEngine()->createUser(User(1, QStringLiteral("u"), PasswordHash::make(QStringLiteral("p")),
                                              UserStatus::Active, false, UserProperties(), 1, 1));
        server->userSessionPool()->createUserSession(1, QByteArray::fromHex(SessionIdHex), ClientType::Web, {}, {}, {},
                                                     false);
        sessionIdHex = SessionIdHex;
        WebApiAccessTokens tokens;
        tokens.insert(WebApiAccessToken(
            1, -1, QCryptographicHash::hash(QByteArray::fromHex(TokenHex), QCryptographicHash::Sha1)));
        engine->serverPropertyEngine()->setWebApiAccessTokens(tokens);
        authenticator = new UserAuthenticator(server, nullptr);
        webSockets = new WebSocketServer(server, nullptr);
        listener.listen(QHostAddress::LocalHost);
    }
};

Web& web()
{
    static int argc = 1;
    static char name[] = "fuzz_web_auth";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Web instance;
    return instance;
}

void spin(const std::function<bool()>& done, int milliseconds)
{
    const QDeadlineTimer patience(milliseconds);
    while (!done() && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void authenticate(const QByteArray& bytes)
{
    const qsizetype split = bytes.indexOf('\0');
    HttpHeaders headers;
    headers.addHeader(QStringLiteral("Authorization"), QString::fromUtf8(bytes.left(split)));
    if (split >= 0)
        headers.addHeader(QStringLiteral("Cookie"), QString::fromUtf8(bytes.mid(split + 1)));
    std::unique_ptr<HttpRequest> request(
        HttpRequest::create(nullptr, HttpRequestMethod::Get, QStringLiteral("/api/v1/status"), headers, {}, {}));
    KorvelUserSessionIdCookie::getFrom(request.get());
    int results = 0;
    web().authenticator->authenticate(request.get(), [&](const UserAuthResult& result) {
        ++results;
        if (result.isAuthenticated() && result.user().userId() != 1)
            abort();
    });
    spin([&] { return results > 0; }, 10000);
    if (results != 1)
        abort();
}

void sendFrames(const QByteArray& frames)
{
    Web& w = web();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, w.listener.serverPort());
    spin([&] { return w.listener.hasPendingConnections(); }, 5000);
    QTcpSocket* accepted = w.listener.nextPendingConnection();
    if (!accepted)
        abort();
    w.webSockets->takeOver(accepted);
    client.write("GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                 "Cookie: KorvelUserSessionId=" + w.sessionIdHex + "\r\n\r\n");
    QByteArray received;
    spin([&] {
        received += client.readAll();
        return received.contains("\r\n\r\n");
    }, 5000);
    if (!received.startsWith("HTTP/1.1 101"))
        abort();
    client.write(frames);
    spin([&] { return false; }, 2);
    client.abort();
    spin([&] { return w.webSockets->connectionCount() == 0; }, 5000);
    if (w.webSockets->connectionCount() != 0)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0)
        authenticate(bytes);
    else
        sendFrames(bytes);
    // No event loop runs here, so deferred deletions would wait for ever.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
