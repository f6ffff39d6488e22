#pragma once

// The entry of request processing: every message of a binary client arrives here, passes the
// session gate and the permission check and is run by its request handler; every refusal is
// answered on the connection it came on. Requests that arrive over HTTP take the same road
// (admitRequest); the web layer runs the handler it gets and answers in JSON.
//
// A thin facade over network_message_processor_impl::NetworkMessageProcessorImpl, which is
// created with the same parent (a sibling, deleted by that parent). Main thread only.

#include <network_message_processor/RequestAdmission.h>
#include <permission_watchers/Permission.h>

#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class KorvelServer;
class RequestHandler;
class TcpConnection;

namespace client_server_protocol
{
class NetworkMessage;
class Request;
class Response;
}

namespace network_message_processor_impl
{
class NetworkMessageProcessorImpl;
}

// The result of handleStatelessRequest: a response or an error text. Copies share the response.
struct RequestResult
{
    QSharedPointer<client_server_protocol::Response> m_response;
    QString m_errorText;
};
Q_DECLARE_METATYPE(RequestResult)

class NetworkMessageProcessor : public QObject
{
    Q_OBJECT

public:
    NetworkMessageProcessor(KorvelServer* korvelServer, QObject* parent);

    // The checker's verdict for the user; a denial is logged.
    Permission checkPermission(const client_server_protocol::NetworkMessage& message, qint64 userId) const;
    // The session-less factory with no connection; null for any other type.
    RequestHandler* createRequestHandler(const client_server_protocol::Request& request) const;
    // The session factory with no connection; null for a type without a session handler.
    // Neither checks permissions.
    RequestHandler* createRequestHandler(const client_server_protocol::Request& request, qint64 userId,
                                         const QByteArray& userSessionId) const;
    // The road every message takes (NetworkMessageProcessorImpl::admit) for a user the caller has
    // authenticated: a session-less request gets its handler at once; any other needs the
    // permission and then gets its handler from the session factory. With user id -1 only the
    // session-less requests are admitted. Nothing is logged beyond the checker's own line.
    RequestAdmission admitRequest(const client_server_protocol::Request& request, qint64 userId,
                                  const QByteArray& userSessionId) const;

    KorvelServer* korvelServer() const { return m_korvelServer; }

public Q_SLOTS:
    void onNetworkMessage(const client_server_protocol::NetworkMessage& networkMessage, TcpConnection* connection);
    // Supports nothing: a null response and "Unsupported".
    RequestResult handleStatelessRequest(const client_server_protocol::Request& request, qint64 userId);

private:
    KorvelServer* m_korvelServer;
    network_message_processor_impl::NetworkMessageProcessorImpl* m_impl;
};
