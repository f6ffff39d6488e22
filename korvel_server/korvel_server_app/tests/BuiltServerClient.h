#pragma once

// A binary client of the built server in a child process (ServerProcess): TLS to 127.0.0.1 that
// trusts exactly the certificate the server presents, frames as a client sends them, and the
// handshake and login the server expects before anything else. Blocking calls that serve this
// thread's event loop while they wait. What arrives while the client waits for something else
// stays in `inbox`.

#include "ServerProcess.h"

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/Request.h>
#include <client_server_protocol/src/Response.h>
#include <persistent_data_entities/ClientType.h>

#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslSocket>
#include <QString>

#include <memory>
#include <vector>

struct Client
{
    std::unique_ptr<QSslSocket> socket;
    QByteArray buffer;
    QList<std::shared_ptr<client_server_protocol::NetworkMessage>> inbox;
    qint64 userId = 0;
    int nextRequestId = 1;

    void send(const client_server_protocol::NetworkMessage& message);

    // The next message off the wire (earlier ones first); null when the server closed.
    std::shared_ptr<client_server_protocol::NetworkMessage> next();

    // Sends the request and waits for its answer; events before it are kept for `received`.
    template <typename Answer>
    std::shared_ptr<Answer> ask(const client_server_protocol::Request& request)
    {
        send(request);
        return awaitAnswer<Answer>(request.requestId());
    }

    // Waits for the answer to a request already sent; events before it are kept for `received`.
    template <typename Answer>
    std::shared_ptr<Answer> awaitAnswer(int requestId)
    {
        using client_server_protocol::Response;
        QList<std::shared_ptr<client_server_protocol::NetworkMessage>> passed;
        std::shared_ptr<Answer> answer;
        while (const std::shared_ptr<client_server_protocol::NetworkMessage> message = next()) {
            if (message->isResponse() && static_cast<const Response&>(*message).requestId() == requestId
                && message->type() == Answer().type()) {
                answer = std::static_pointer_cast<Answer>(message);
                break;
            }
            passed.append(message);
        }
        inbox = passed + inbox;
        return answer;
    }

    // Everything of type T that came since the last call: a ping answered last on the same
    // connection closes the read, so "nothing" is a real answer.
    template <typename T>
    QList<std::shared_ptr<T>> received()
    {
        QList<std::shared_ptr<T>> found;
        for (const auto& message : receivedUpToPing()) {
            if (message->type() == T().type())
                found << std::static_pointer_cast<T>(message);
        }
        return found;
    }
    QList<std::shared_ptr<client_server_protocol::NetworkMessage>> receivedUpToPing();

    // A client that shook hands (version 21) and logged in as the user; null on any failure.
    static std::unique_ptr<Client> login(quint16 port, const QSslCertificate& certificate, const QString& userName,
                                         const QString& password, ClientType clientType = ClientType::LinuxDesktop,
                                         const QString& deviceToken = {});
    // `count` clients logged in as the user, their handshakes and logins run side by side; none
    // when one failed.
    static std::vector<std::unique_ptr<Client>> loginMany(int count, quint16 port, const QSslCertificate& certificate,
                                                          const QString& userName, const QString& password);
};

// `count` TLS clients of 127.0.0.1:port as connectTlsClient makes them (bound to `from` when given),
// their handshakes run side by side; none when one failed.
std::vector<std::unique_ptr<QSslSocket>> connectTlsClients(int count, quint16 port, const QSslCertificate& trusted,
                                                           const QHostAddress& from = {});

