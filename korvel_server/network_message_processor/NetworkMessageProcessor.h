#pragma once

// The request-processing entry of the server, reduced to its place in start-up: it is built for
// the server and takes the server's messages, of which there are none yet. Main thread only.

#include <QObject>

class KorvelServer;
class TcpConnection;

namespace client_server_protocol
{
class NetworkMessage;
}

class NetworkMessageProcessor : public QObject
{
    Q_OBJECT

public:
    NetworkMessageProcessor(KorvelServer* server, QObject* parent);

    void onNetworkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);
};
