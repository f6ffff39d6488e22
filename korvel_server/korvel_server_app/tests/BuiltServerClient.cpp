#include "BuiltServerClient.h"

#include "TlsTestPeer.h"

#include <client_server_protocol/src/ConnectionMessages.h>

#include <QtDebug>

using namespace client_server_protocol;

void Client::send(const NetworkMessage& message)
{
    socket->write(frameOf(message));
    socket->waitForBytesWritten(60000);
}

std::shared_ptr<NetworkMessage> Client::next()
{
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
    const int id = 800000 + nextRequestId++;
    send(PingRequest(id, 0, 0));
    QList<std::shared_ptr<NetworkMessage>> found;
    while (const std::shared_ptr<NetworkMessage> message = next()) {
        if (message->type() == NetworkMessageType::PingResponse
            && static_cast<const PingResponse&>(*message).requestId() == id)
            return found;
        found << message;
    }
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
    if (!handshake || handshake->error() != ResponseError())
        return nullptr;
    const auto response = client->ask<LoginResponse>(
        LoginRequest(client->nextRequestId++, userName, password, clientType, deviceToken, false));
    if (!response || response->status() != LoginResponseStatus::Success)
        return nullptr;
    client->userId = response->userId();
    return client;
}

