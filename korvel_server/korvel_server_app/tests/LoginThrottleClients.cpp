/*
 * Clients for login tests, with helpers to start the server and to load it. A BinaryClient sends
 * frames at once, and read() files the answers in `logins` and `pongIds` whenever the event loop
 * runs; login() and ping() send, then serve that loop until their id turns up. httpRequest() makes
 * one connection per request, and jsonLogin() and basicStatus() only shape its head and body. The
 * multi-client calls give either the full set or none.
 */
#include "LoginThrottleClients.h"

#include "BuiltServerClient.h"

#include <qtaux_core/serialization/DataFrame.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace login_test
{
QHostAddress loopback(int last)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(last));
}

std::unique_ptr<BinaryClient> BinaryClient::open(quint16 port, const QSslCertificate& certificate, const QHostAddress& from)
{
    std::unique_ptr<QSslSocket> socket = connectTlsClient(port, certificate, from);
    return socket ? start(std::move(socket)) : nullptr;
}

// Takes over the socket and returns without waiting for the handshake's answer, which read() later
// discards.
std::unique_ptr<BinaryClient> BinaryClient::start(std::unique_ptr<QSslSocket> socket)
{
    auto client = std::make_unique<BinaryClient>();
    client->socket = std::move(socket);
    BinaryClient* raw = client.get();
    // The handler keeps a plain pointer: the client stays at its heap address when the owning
    // pointer moves, and the connection goes away with the socket the client owns.
    QObject::connect(raw->socket.get(), &QIODevice::readyRead, raw->socket.get(), [raw] { raw->read(); });
    // The handshake uses id 1, which is why `nextRequestId` begins at 2.
    raw->socket->write(frameOf(HandshakeRequest(1, 21, HostPort(), {1})));
    return client;
}

void BinaryClient::read()
{
    buffer.append(socket->readAll());
    for (;;) {
        const DataFrame frame = DataFrame::readFrom(buffer, DataFrame::MaxDataLength);
        // A partial frame stays in `buffer` until more bytes arrive.
        if (frame.isNull())
            return;
        std::shared_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(frame.data()));
        if (message && message->type() == NetworkMessageType::LoginResponse)
            logins << std::static_pointer_cast<LoginResponse>(message);
        else if (message && message->type() == NetworkMessageType::PingResponse)
            pongIds << static_cast<const PingResponse&>(*message).requestId();
    }
}

// Does not wait, so several logins can be under way on one connection; the returned id finds the
// answer later through answer().
int BinaryClient::sendLogin(const QString& userName, const QString& password)
{
    const int id = nextRequestId++;
    socket->write(frameOf(LoginRequest(id, userName, password, ClientType::LinuxDesktop, QString(), false)));
    return id;
}

// Null means no answer so far; it does not tell a login still under way from one that will never
// be answered.
std::shared_ptr<LoginResponse> BinaryClient::answer(int id) const
{
    for (const auto& login : logins) {
        if (login->requestId() == id)
            return login;
    }
    return nullptr;
}

std::shared_ptr<LoginResponse> BinaryClient::login(const QString& userName, const QString& password, int timeoutMs)
{
    // The wait also ends when the connection closes. The lookup after it still finds an answer
    // that came just before the close.
    const int id = sendLogin(userName, password);
    (void)QTest::qWaitFor([&] { return answer(id) || !isOpen(); }, timeoutMs);
    return answer(id);
}

qint64 BinaryClient::ping(int timeoutMs)
{
    const int id = nextRequestId++;
    QElapsedTimer elapsed;
    elapsed.start();
    socket->write(frameOf(PingRequest(id, 0, 0)));
    // The wait succeeds on a closed connection too, so the id is looked up again before a time is
    // reported.
    if (!QTest::qWaitFor([&] { return pongIds.contains(id) || !isOpen(); }, timeoutMs) || !pongIds.contains(id))
        return -1;
    return elapsed.elapsed();
}

HttpAnswer httpRequest(quint16 port, const QSslCertificate& certificate, const QHostAddress& from, const QByteArray& head,
                       const QByteArray& body, int timeoutMs)
{
    const std::unique_ptr<QSslSocket> socket = connectTlsClient(port, certificate, from);
    if (!socket)
        return {};
    // Host is appended directly, so `head` must hold the request line and its headers, each ended
    // by CRLF, without the blank line.
    socket->write(head + "Host: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray received;
    // Each poll also moves newly arrived bytes into `received`, so the test and the reading are
    // one step.
    const auto isComplete = [&] {
        received.append(socket->readAll());
        const qsizetype end = received.indexOf("\r\n\r\n");
        // Without the end of the headers, only a connection that is no longer up ends the wait.
        if (end < 0)
            return socket->state() != QAbstractSocket::ConnectedState;
        const qsizetype lengthAt = received.toLower().indexOf("content-length:");
        const qsizetype lineEnd = received.indexOf("\r\n", lengthAt);
        // The header's name and colon take 15 characters, so "Content-Length: 27" leaves " 27",
        // trimmed to 27. A missing header, or a match that lies in the body, counts as length 0.
        const qsizetype length =
            lengthAt < 0 || lengthAt > end ? 0 : received.mid(lengthAt + 15, lineEnd - lengthAt - 15).trimmed().toLongLong();
        // The 4 is the blank line's CRLF pair: with headers ending at 100 and length 27, the
        // answer is complete at 131 bytes.
        return received.size() >= end + 4 + length || socket->state() != QAbstractSocket::ConnectedState;
    };
    (void)QTest::qWaitFor(isComplete, timeoutMs);
    HttpAnswer answer;
    // In "HTTP/1.1 200 OK" the three digits begin at index 9; any other start leaves status 0.
    if (received.startsWith("HTTP/1.1 "))
        answer.status = received.mid(9, 3).toInt();
    answer.body = received.mid(received.indexOf("\r\n\r\n") + 4);
    return answer;
}

HttpAnswer jsonLogin(quint16 port, const QSslCertificate& certificate, const QHostAddress& from, const QString& userName,
                     const QString& password)
{
    // QJsonDocument escapes quotes and backslashes in the name and password.
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("userName"), userName}, {QStringLiteral("password"), password}})
            .toJson(QJsonDocument::Compact);
    return httpRequest(port, certificate, from, "POST /api/v1/login HTTP/1.1\r\nContent-Type: application/json\r\n", body);
}

HttpAnswer basicStatus(quint16 port, const QSslCertificate& certificate, const QHostAddress& from, const QString& userName,
                       const QString& password)
{
    // Basic credentials are name, colon and password in Base64: "bob:x" becomes "Ym9iOng=". The
    // first colon separates the two, so the name must not contain one.
    const QByteArray credentials = (userName + u':' + password).toUtf8().toBase64();
    return httpRequest(port, certificate, from, "GET /api/v1/status HTTP/1.1\r\nAuthorization: Basic " + credentials + "\r\n");
}

bool launchServer(RunningServer& server, const QString& throttle, const QStringList& arguments)
{
    QMap<QString, QString> environment;
    // An empty throttle leaves the variable unset by this call instead of setting it to an empty
    // value.
    if (!throttle.isEmpty())
        environment.insert(QStringLiteral("KORVEL_LOGIN_THROTTLE"), throttle);
    return server.launch(arguments, environment);
}

std::unique_ptr<RunningServer> startServer(const QString& throttle, const QStringList& arguments)
{
    auto server = std::make_unique<RunningServer>();
    return launchServer(*server, throttle, arguments) ? std::move(server) : nullptr;
}

qint64 timedLogin(const RunningServer& server, int address, const QString& userName, const QString& password,
                  LoginResponseStatus* status)
{
    QElapsedTimer elapsed;
    // The clock starts before the connection, so the time includes the TCP and TLS setup. `status`
    // is written in every case and must not be null.
    elapsed.start();
    const auto client = server.connect(loopback(address));
    const auto response = client ? client->login(userName, password, 20000) : nullptr;
    *status = response ? response->status() : LoginResponseStatus::UnknownError;
    return response ? elapsed.elapsed() : -1;
}

QString failedLine(const QString& userName, int address, const QString& way, const QString& reason)
{
    return QStringLiteral("Failed login of \"%1\" from 127.0.0.%2 (%3): %4.").arg(userName).arg(address).arg(way, reason);
}

std::vector<std::unique_ptr<BinaryClient>> RunningServer::connectMany(const QHostAddress& from, int count) const
{
    std::vector<std::unique_ptr<BinaryClient>> clients;
    for (std::unique_ptr<QSslSocket>& socket : connectTlsClients(count, port, certificate, from))
        clients.push_back(BinaryClient::start(std::move(socket)));
    // The explicit move is needed: a conditional with these two operands would otherwise copy the
    // vector, which unique_ptr elements forbid.
    return int(clients.size()) == count ? std::move(clients) : std::vector<std::unique_ptr<BinaryClient>>();
}

std::vector<std::unique_ptr<BinaryClient>> floodUnknownNames(const RunningServer& server, int address, int connections)
{
    std::vector<std::unique_ptr<BinaryClient>> clients = server.connectMany(loopback(address), connections);
    if (clients.empty())
        return {};
    // Each name occurs once: client 3 sends "nobody3x0" to "nobody3x3", and 64 connections make
    // 256 different names.
    for (int c = 0; c < connections; ++c) {
        for (int i = 0; i < 4; ++i)
            clients[c]->sendLogin(QStringLiteral("nobody%1x%2").arg(c).arg(i), kWrongPassword);
        // The event loop does not run inside this loop, so flush() pushes the frames out now.
        clients[c]->socket->flush();
    }
    return clients;
}
}
