#pragma once

// The composition root of the running server: creates every service of the server core as its
// child, wires what belongs to no single service, and owns the client listener, which always
// speaks TLS with the certificate manager's certificate and is rebound whenever that changes.
// Each service it makes is handed exactly the collaborators it uses, and none includes this
// header; the request handlers and the web layer reach the services through it.
// Main thread only; worker threads are reached only through the connections.

#include <korvel_server_core/KorvelServerConfig.h>
#include <korvel_server_core/fan_out/FanOutServices.h>

#include <client_server_protocol/src/NetworkMessage.h>
#include <tcp_connection/TcpConnection.h>

#include <QObject>

#include <memory>

class AdminUserIdsCache;
class ConnectionAdmission;
class CommitGate;
class DirectoryServerSynchronizer;
class CallManager;
class Engine;
class IntercomSummaryManager;
class KorvelServerHealthProbe;
class PasswordCheckQueue;
class PresenceStatusManager;
class PushNotificationSender;
class QTcpSocket;
class SslCertificateManager;
class TcpConnectionPool;
class TcpListener;
class UdpDatagramProcessor;
class UserSession;
class UserSessionPool;
struct SocketHandOff;

class KorvelServer : public QObject
{
    Q_OBJECT

public:
    // Creates the services in their fixed order; loads the stored certificate, or starts making
    // one on the thread pool (the process ends with exit code 1 when none can be made). Does not
    // listen yet.
    KorvelServer(const KorvelServerConfig& config, Engine* engine, QObject* parent);
    // Waiting password checks are dropped first; then the user sessions end before the
    // connections, then the rest in creation order.
    ~KorvelServer() override;

    const KorvelServerConfig& config() const { return m_config; }
    Engine* engine() const { return m_engine; }
    TcpConnectionPool* tcpConnectionPool() const { return m_tcpConnectionPool; }
    UserSessionPool* userSessionPool() const { return m_userSessionPool; }
    AdminUserIdsCache* adminUserIdsCache() const { return m_adminUserIdsCache; }
    PresenceStatusManager* presenceStatusManager() const { return m_presenceStatusManager; }
    IntercomSummaryManager* intercomSummaryManager() const { return m_intercomSummaryManager; }
    PushNotificationSender* pushNotificationSender() const { return m_pushNotificationSender; }
    SslCertificateManager* sslCertificateManager() const { return m_sslCertificateManager; }
    KorvelServerHealthProbe* healthProbe() const { return m_healthProbe; }
    DirectoryServerSynchronizer* directoryServerSynchronizer() const { return m_directoryServerSynchronizer; }
    PasswordCheckQueue* passwordCheckQueue() const { return m_passwordCheckQueue; }
    // What TcpConnectionFinder reads; set once the pools and the administrator cache exist.
    const FanOutServices& fanOutServices() const { return m_fanOutServices; }
    // Where the socket receivers hand the accepted sockets: httpRequest, or the connection pool.
    SocketHandOff socketHandOff();
    // The open connections the listeners count against the configured bounds; outlives them.
    const std::shared_ptr<ConnectionAdmission>& connectionAdmission() const { return m_connectionAdmission; }

    // How servers made from now on create their push notification sender (null restores
    // PushNotificationSender::create); tests record the notifications instead of sending them.
    using PushNotificationSenderFactory = PushNotificationSender* (*)(Engine* engine, QObject* parent);
    static void setPushNotificationSenderFactoryForTesting(PushNotificationSenderFactory factory);
    CallManager* callManager() const { return m_callManager; }
    UdpDatagramProcessor* udpDatagramProcessor() const { return m_udpDatagramProcessor; }

    // The storage's commit gate (null: none): binary answers and events made while it holds wait for
    // the COMMIT; the web layer, made after this is set, waits on it too. Set before listening.
    void setCommitGate(CommitGate* gate);
    CommitGate* commitGate() const;

    // The address and port the listener is bound to; null before the first listener.
    HostPort listenHostPort() const;

    // Sends the session's new UDP key to its most recently bound connection only.
    void sendUdpCryptKeyChangedEvent(const QByteArray& userSessionId, const QByteArray& udpCryptKey);

    // Listens as soon as the certificate exists: at once when it does, else when it has been made
    // (emitting listening then), so nothing listens before it and the event loop is never held.
    void startListening();

Q_SIGNALS:
    void networkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);
    // The receiver takes ownership of the socket.
    void httpRequest(QTcpSocket* socket);
    // An import stored users and memberships with the engine's signals blocked: listeners that
    // keep membership data re-read it.
    void usersImported();
    // The listener exists: after startListening, once.
    void listening();

public Q_SLOTS:
    // Waits for a certificate still being made (startListening does not), then
    // (re)creates the listener with the current certificate, keeping the address and port the
    // previous one was bound to (the system's choice for a configured port 0 included); open
    // connections are untouched. A listener that cannot bind ends the process with exit code -1.
    void restartTcpUdpListeners();
    void onNewConnection(QTcpSocket* socket);
    void onNetworkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);
    void onUserSessionUdpCryptKeyChanged(UserSession* session);

private:
    void onSslCertificateChanged();

    KorvelServerConfig m_config;
    Engine* m_engine;
    TcpConnectionPool* m_tcpConnectionPool = nullptr;
    UserSessionPool* m_userSessionPool = nullptr;
    AdminUserIdsCache* m_adminUserIdsCache = nullptr;
    PresenceStatusManager* m_presenceStatusManager = nullptr;
    IntercomSummaryManager* m_intercomSummaryManager = nullptr;
    PushNotificationSender* m_pushNotificationSender = nullptr;
    UdpDatagramProcessor* m_udpDatagramProcessor = nullptr;
    TcpListener* m_tcpListener = nullptr;
    CallManager* m_callManager = nullptr;
    KorvelServerHealthProbe* m_healthProbe = nullptr;
    SslCertificateManager* m_sslCertificateManager = nullptr;
    DirectoryServerSynchronizer* m_directoryServerSynchronizer = nullptr;
    PasswordCheckQueue* m_passwordCheckQueue = nullptr;
    FanOutServices m_fanOutServices{};
    std::shared_ptr<ConnectionAdmission> m_connectionAdmission;
    bool m_isListeningRequested = false;
};
