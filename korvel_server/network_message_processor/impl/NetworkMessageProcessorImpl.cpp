#include "NetworkMessageProcessorImpl.h"

#include <network_message_processor/RequestHandler.h>
#include <network_message_processor/impl/ClientBroadcastHandlers.h>
#include <network_message_processor/impl/NetworkMessageProcessorStats.h>
#include <network_message_processor/impl/PermissionChecker.h>
#include <network_message_processor/impl/createSessionRequestHandler.h>
#include <network_message_processor/impl/createSessionlessRequestHandler.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionExpirer.h>
#include <korvel_server_core/UserSessionPool.h>

#include <client_server_protocol/src/Request.h>
#include <client_server_protocol/src/Response.h>
#include <client_server_protocol/src/ServerErrorEvent.h>
#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>
#include <tcp_connection/TcpConnection.h>

#include <QDebug>
#include <QPointer>

using client_server_protocol::NetworkMessage;
using client_server_protocol::Request;
using client_server_protocol::Response;
using client_server_protocol::ResponseError;
using client_server_protocol::ServerErrorEvent;

namespace network_message_processor_impl
{

NetworkMessageProcessorImpl::NetworkMessageProcessorImpl(KorvelServer* korvelServer, QObject* parent)
    : QObject(parent), m_korvelServer(korvelServer), m_stats(new NetworkMessageProcessorStats(this))
{
}

void NetworkMessageProcessorImpl::onNetworkMessage(const NetworkMessage& message, TcpConnection* connection)
{
    m_stats->startProcessing();
    process(message, connection);
    m_stats->onProcessingFinished(message.type());
}

void NetworkMessageProcessorImpl::process(const NetworkMessage& message, TcpConnection* connection)
{
    const bool isRequest = message.isRequest();
    if (isRequest && isSessionlessRequestType(message.type())) {
        RequestHandler* handler =
            createSessionlessRequestHandler(static_cast<const Request&>(message), m_korvelServer, connection->id());
        if (handler)
            startHandler(handler, connection);
        else
            sendServerError(connection, QStringLiteral("Unhandled case: ") + QString::number(message.type().intValue()));
        return;
    }

    UserSession* session = m_korvelServer->userSessionPool()->findUserSession(connection->userSessionId());
    if (!session) {
        sendServerError(connection, QStringLiteral("You need to login first to perform this action: ") + message.toString());
        return;
    }
    // Before the check: a denied operation also keeps the session alive.
    session->expirer()->touch();

    const Permission permission = checkPermission(message, session->userId());
    if (!permission.isGranted) {
        if (isRequest) {
            const QSharedPointer<Response> response = NetworkMessage::createErrorResponse(
                static_cast<const Request&>(message), ResponseError::commonError(permission.toString()));
            if (response) {
                connection->sendToClient(*response);
                return;
            }
        }
        sendServerError(connection, permission.toString());
        return;
    }

    if (isRequest) {
        RequestHandler* handler = createSessionRequestHandler(static_cast<const Request&>(message), session->userId(),
                                                              session->userSessionId(), m_korvelServer, connection->id());
        if (handler) {
            startHandler(handler, connection);
            return;
        }
    }

    if (handleClientBroadcast(message, m_korvelServer, session, connection))
        return;
    sendServerError(connection, QStringLiteral("Unhandled case: ") + QString::number(message.type().intValue()));
}

void NetworkMessageProcessorImpl::startHandler(RequestHandler* handler, TcpConnection* connection)
{
    QObject::connect(handler, &RequestHandler::responseCreated, handler,
                     [connection = QPointer<TcpConnection>(connection)](Response* response) {
                         if (connection)
                             connection->sendToClientWithDeletion(response);
                         else
                             delete response;
                     });
    handler->start();
}

void NetworkMessageProcessorImpl::sendServerError(TcpConnection* connection, const QString& explanation)
{
    connection->sendToClient(ServerErrorEvent(explanation));
}

Permission NetworkMessageProcessorImpl::checkPermission(const NetworkMessage& message, qint64 userId) const
{
    Engine* engine = m_korvelServer->engine();
    const Permission permission = PermissionChecker(userId, engine).checkPermission(message);
    if (permission.isGranted)
        return permission;
    static const QString format = QStringLiteral("Permission denied, operation '%1', user '%2', denial reason: '%3'");
    const QString userName = engine->userEngine()->findUserByUserId(userId).userName();
    const QString reason = permission.denialReason.isEmpty() ? QStringLiteral("Not specified") : permission.denialReason;
    qWarning() << format.arg(message.type().name(), userName, reason);
    return permission;
}

RequestHandler* NetworkMessageProcessorImpl::createRequestHandler(const Request& request) const
{
    return createSessionlessRequestHandler(request, m_korvelServer, QByteArray());
}

RequestHandler* NetworkMessageProcessorImpl::createRequestHandler(const Request& request, qint64 userId,
                                                                  const QByteArray& userSessionId) const
{
    return createSessionRequestHandler(request, userId, userSessionId, m_korvelServer, QByteArray());
}

} // namespace network_message_processor_impl
