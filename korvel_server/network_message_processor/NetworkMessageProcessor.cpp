/*
 * Passes messages, permission checks and requests on to the implementation object, which does the
 * work. Only a few things happen here: the constructor registers the types used in signals and
 * slots, stateless requests are turned down, and admitRequest packs the caller's user and session
 * into a RequestOrigin.
 */
#include "NetworkMessageProcessor.h"

#include <network_message_processor/impl/NetworkMessageProcessorImpl.h>

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/Request.h>
#include <tcp_connection/TcpConnection.h>

using network_message_processor_impl::NetworkMessageProcessorImpl;

NetworkMessageProcessor::NetworkMessageProcessor(KorvelServer* korvelServer, QObject* parent)
    : QObject(parent), m_korvelServer(korvelServer), m_impl(new NetworkMessageProcessorImpl(korvelServer, parent))
{
    // Queued connections look argument types up by name at run time and cannot deliver a call
    // whose types are not registered.
    qRegisterMetaType<TcpConnection*>("TcpConnection*");
    qRegisterMetaType<RequestResult>("RequestResult");
}

void NetworkMessageProcessor::onNetworkMessage(const client_server_protocol::NetworkMessage& networkMessage,
                                               TcpConnection* connection)
{
    m_impl->onNetworkMessage(networkMessage, connection);
}

RequestResult NetworkMessageProcessor::handleStatelessRequest(const client_server_protocol::Request&, qint64)
{
    return RequestResult{nullptr, QStringLiteral("Unsupported")};
}

Permission NetworkMessageProcessor::checkPermission(const client_server_protocol::NetworkMessage& message,
                                                    qint64 userId) const
{
    return m_impl->checkPermission(message, userId);
}

RequestHandler* NetworkMessageProcessor::createRequestHandler(const client_server_protocol::Request& request) const
{
    return m_impl->createRequestHandler(request);
}

RequestHandler* NetworkMessageProcessor::createRequestHandler(const client_server_protocol::Request& request,
                                                              qint64 userId, const QByteArray& userSessionId) const
{
    return m_impl->createRequestHandler(request, userId, userSessionId);
}

// The connection id stays empty, as no binary connection is involved. User 7 with session "s"
// gives the origin {7, "s", empty}, while user -1 gives {-1, empty, empty}: a session id left in
// place there would ask for a session lookup.
RequestAdmission NetworkMessageProcessor::admitRequest(const client_server_protocol::Request& request, qint64 userId,
                                                       const QByteArray& userSessionId) const
{
    // Without a user there is no session to look up.
    return m_impl->admit(request, RequestOrigin{userId, userId == -1 ? QByteArray() : userSessionId, QByteArray()});
}

#include "moc_NetworkMessageProcessor.cpp"
