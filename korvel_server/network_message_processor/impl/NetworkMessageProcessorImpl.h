#pragma once

// The flow behind NetworkMessageProcessor: the one road every client message takes, whichever
// transport brought it (admit: the session gate with its expiry refresh, the permission check,
// the handler from the route table), and the binary side's answers to every refusal, on the
// connection the message came on. Holds no per-message state. Main thread only.

#include <network_message_processor/RequestAdmission.h>
#include <permission_watchers/Permission.h>

#include <QByteArray>
#include <QObject>

class KorvelServer;
class RequestHandler;
class TcpConnection;

namespace client_server_protocol
{
class NetworkMessage;
class Request;
}

namespace network_message_processor_impl
{
class NetworkMessageProcessorStats;

class NetworkMessageProcessorImpl : public QObject
{
    Q_OBJECT

public:
    NetworkMessageProcessorImpl(KorvelServer* korvelServer, QObject* parent);

    void onNetworkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);
    // The road of one message from that origin: a session-less request gets its handler at once;
    // any other message needs the origin's session (looked up and kept alive when the origin
    // names no user), the permission, and then its handler, or the relay for a message that is no
    // request. Only the checker's denial is logged.
    RequestAdmission admit(const client_server_protocol::NetworkMessage& message, const RequestOrigin& origin) const;
    // The checker's verdict; a denial is logged as a warning with operation, user name and reason.
    Permission checkPermission(const client_server_protocol::NetworkMessage& message, qint64 userId) const;
    RequestHandler* createRequestHandler(const client_server_protocol::Request& request) const;
    RequestHandler* createRequestHandler(const client_server_protocol::Request& request, qint64 userId,
                                         const QByteArray& userSessionId) const;

    KorvelServer* korvelServer() const { return m_korvelServer; }
    NetworkMessageProcessorStats* stats() const { return m_stats; }

    // Connects the handler's response to the connection and starts it. A response emitted after
    // the connection has gone is deleted.
    static void startHandler(RequestHandler* handler, TcpConnection* connection);

private:
    void process(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);
    static void sendServerError(TcpConnection* connection, const QString& explanation);

    KorvelServer* m_korvelServer;
    NetworkMessageProcessorStats* m_stats;
};

} // namespace network_message_processor_impl
