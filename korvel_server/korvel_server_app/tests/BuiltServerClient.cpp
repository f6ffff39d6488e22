/*
 * Blocking test clients of the server over TLS on loopback. send() writes one frame, next() hands
 * out the oldest waiting message and reads the socket only when `inbox` is empty, and the other
 * reads are built on these two. login() and loginMany() send a handshake, take its answer by
 * request id, then do the same for the login. Ids come from one counter per client, so an answer
 * can be told from those of earlier requests.
 */
#include "BuiltServerClient.h"

#include "TlsTestPeer.h"

#include <client_server_protocol/src/ConnectionMessages.h>

#include <QTest>
#include <QtDebug>

#include <algorithm>

using namespace client_server_protocol;

void Client::send(const NetworkMessage& message)
{
    socket->write(frameOf(message));
    socket->waitForBytesWritten(60000);
}

std::shared_ptr<NetworkMessage> Client::next()
{
    // An envelope that does not decode to a message is dropped, so a read can leave the inbox
    // empty; the loop then reads again. Only a read without any envelope gives null.
    while (inbox.isEmpty()) {
        const QList<QByteArray> envelopes = readEnvelopes(socket.get(), buffer, 1);
        if (envelopes.isEmpty())
            return nullptr;
        for (const QByteArray& envelope : envelopes) {
            if (NetworkMessage* message = NetworkMessage::createFromByteArray(envelope))
                inbox.append(std::shared_ptr<NetworkMessage>(message));
        }
    }
    return inbox.takeFirst();
}

QList<std::shared_ptr<NetworkMessage>> Client::receivedUpToPing()
{
    // The offset keeps ping ids apart from the ids of ordinary requests: with the counter at 3 the
    // ping goes out as 800003 and the counter moves to 4.
    const int id = 800000 + nextRequestId++;
    send(PingRequest(id, 0, 0));
    QList<std::shared_ptr<NetworkMessage>> found;
    while (const std::shared_ptr<NetworkMessage> message = next()) {
        if (message->type() == NetworkMessageType::PingResponse
            && static_cast<const PingResponse&>(*message).requestId() == id)
            return found;
        found << message;
    }
    // What came before the close is still returned, so the caller sees the loss only in this
    // warning.
    qWarning() << "the server closed before the ping's answer";
    return found;
}

std::unique_ptr<Client> Client::login(quint16 port, const QSslCertificate& certificate, const QString& userName,
                                      const QString& password, ClientType clientType, const QString& deviceToken)
{
    auto client = std::make_unique<Client>();
    client->socket = connectTlsClient(port, certificate);
    if (!client->socket)
        return nullptr;
    // Events to users go only to clients that told their protocol version.
    const auto handshake =
        client->ask<HandshakeResponse>(HandshakeRequest(client->nextRequestId++, 21, HostPort(), {1}));
    // A default ResponseError stands for success here; a null handshake means the connection ended
    // first.
    if (!handshake || handshake->error() != ResponseError())
        return nullptr;
    const auto response = client->ask<LoginResponse>(
        LoginRequest(client->nextRequestId++, userName, password, clientType, deviceToken, false));
    if (!response || response->status() != LoginResponseStatus::Success)
        return nullptr;
    client->userId = response->userId();
    return client;
}


std::vector<std::unique_ptr<Client>> Client::loginMany(int count, quint16 port, const QSslCertificate& certificate,
                                                       const QString& userName, const QString& password)
{
    std::vector<std::unique_ptr<Client>> clients;
    // The sockets come all or not at all, so a size other than `count` below means that a
    // connection failed.
    for (std::unique_ptr<QSslSocket>& socket : connectTlsClients(count, port, certificate)) {
        clients.push_back(std::make_unique<Client>());
        clients.back()->socket = std::move(socket);
    }
    if (int(clients.size()) != count)
        return {};
    // Events to users go only to clients that told their protocol version.
    for (const auto& client : clients)
        client->send(HandshakeRequest(client->nextRequestId++, 21, HostPort(), {1}));
    // Every request is written before the first answer is awaited, so the server can work on them
    // together. The counter minus one is the id just sent, which holds only while nothing else
    // takes an id in between.
    for (const auto& client : clients) {
        const auto handshake = client->awaitAnswer<HandshakeResponse>(client->nextRequestId - 1);
        if (!handshake || handshake->error() != ResponseError())
            return {};
    }
    for (const auto& client : clients)
        client->send(LoginRequest(client->nextRequestId++, userName, password, ClientType::LinuxDesktop, QString(), false));
    for (const auto& client : clients) {
        const auto response = client->awaitAnswer<LoginResponse>(client->nextRequestId - 1);
        if (!response || response->status() != LoginResponseStatus::Success)
            return {};
        client->userId = response->userId();
    }
    return clients;
}

std::vector<std::unique_ptr<QSslSocket>> connectTlsClients(int count, quint16 port, const QSslCertificate& trusted,
                                                           const QHostAddress& from)
{
    std::vector<std::unique_ptr<QSslSocket>> sockets;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<QSslSocket> socket = newTlsClientSocket(trusted, from);
        if (!socket)
            return {};
        // This only starts the connection; TCP and TLS proceed while the event loop runs below.
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        sockets.push_back(std::move(socket));
    }
    // The server's side of the handshakes may run on this thread's event loop: wait by serving it.
    const auto pending = [&] {
        // A socket that fell back to unconnected counts as settled, so a refused connection does
        // not hold the wait for the full 60 seconds.
        return std::any_of(sockets.begin(), sockets.end(), [](const std::unique_ptr<QSslSocket>& socket) {
            return !socket->isEncrypted() && socket->state() != QAbstractSocket::UnconnectedState;
        });
    };
    (void)QTest::qWaitFor([&] { return !pending(); }, 60000);
    // This finds the failed sockets as well as those still unfinished when the wait ran out; one
    // is enough to give up the whole set.
    for (const auto& socket : sockets) {
        if (!socket->isEncrypted()) {
            qWarning().noquote() << "TLS client failed:" << socket->errorString();
            return {};
        }
    }
    return sockets;
}
