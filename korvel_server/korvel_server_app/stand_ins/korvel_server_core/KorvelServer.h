#pragma once

// The running server core, reduced to what start-up and shutdown need while the connections,
// sessions and services are not built yet: it keeps the engine and owns the client listener.
// Accepted connections are closed at once; nothing is emitted on networkMessage or httpRequest.
// Main thread only.

#include <korvel_server_core/KorvelServerConfig.h>

#include <QObject>

class Engine;
class NetworkMessage;
class QTcpSocket;
class TcpConnection;
class TcpListener;

Q_DECLARE_OPAQUE_POINTER(NetworkMessage*)
Q_DECLARE_OPAQUE_POINTER(TcpConnection*)

class KorvelServer : public QObject
{
    Q_OBJECT

public:
    // Does not listen yet; restartTcpUdpListeners does.
    KorvelServer(const KorvelServerConfig& config, Engine* engine, QObject* parent);
    ~KorvelServer() override;

    // Kept, not owned.
    Engine* engine() const { return m_engine; }
    const KorvelServerConfig& config() const { return m_config; }

    // (Re)creates the listener on the configured address; when it cannot bind, the process ends
    // with exit code -1 after a critical line (TcpListener).
    void restartTcpUdpListeners();
    // The address the listener is bound to (the real port when 0 was configured); null before.
    HostPort listenHostPort() const;

Q_SIGNALS:
    void networkMessage(TcpConnection* connection, NetworkMessage* message);
    void httpRequest(QTcpSocket* socket);

private:
    KorvelServerConfig m_config;
    Engine* m_engine;
    TcpListener* m_tcpListener = nullptr;
};
