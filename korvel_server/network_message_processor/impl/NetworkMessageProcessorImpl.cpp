/*
 * Times each message that arrives on a binary connection, lets admit judge it and turns the
 * verdict into an action on that connection: a started handler, a relayed broadcast, an error
 * response or a ServerErrorEvent. admit sends nothing itself, so its result can be answered in
 * another way by a caller that has no TcpConnection. Its checks run in a fixed order, session
 * before permission before handler, because each needs what the one before it found. The two
 * createRequestHandler overloads bypass this path and only build handlers.
 */
#include "NetworkMessageProcessorImpl.h"

#include <network_message_processor/RequestHandler.h>
#include <network_message_processor/impl/ClientBroadcastHandlers.h>
#include <network_message_processor/impl/NetworkMessageProcessorStats.h>
#include <network_message_processor/impl/PermissionChecker.h>
#include <network_message_processor/impl/RequestRoutes.h>
#include <network_message_processor/impl/createSessionRequestHandler.h>
#include <network_message_processor/impl/createSessionlessRequestHandler.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionExpirer.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/Request.h>
#include <client_server_protocol/src/Response.h>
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
    // One stopwatch is restarted here and read after process returns, so the figure covers the
    // synchronous part only. Work a handler does after startHandler has returned is not counted.
    m_stats->startProcessing();
    process(message, connection);
    m_stats->onProcessingFinished(message.type());
}

RequestAdmission NetworkMessageProcessorImpl::admit(const NetworkMessage& message, const RequestOrigin& origin) const
{
    RequestAdmission admission;
    const bool isRequest = message.isRequest();
    // Must come before the session lookup: these requests are admitted with neither session nor
    // permission check, and no expiry is refreshed for them. If no handler is made, the verdict is
    // Unhandled at once, with no second try on the session path.
    if (isRequest && isSessionlessRequestType(message.type())) {
        admission.handler =
            createSessionlessRequestHandler(static_cast<const Request&>(message), m_korvelServer, origin.connectionId);
        admission.verdict = admission.handler ? RequestAdmission::Admitted : RequestAdmission::Unhandled;
        return admission;
    }

    qint64 userId = origin.userId;
    QByteArray userSessionId = origin.userSessionId;
    // -1 stands for an origin that names no user. Any other id is taken as given: the lookup and
    // the expiry refresh are skipped and admission.session is not filled in.
    if (userId == -1) {
        admission.session = m_korvelServer->userSessionPool()->findUserSession(origin.userSessionId);
        if (!admission.session) {
            admission.verdict = RequestAdmission::NoSession;
            return admission;
        }
        // Before the check: a denied operation also keeps the session alive.
        admission.session->expirer()->touch();
        // From here on the ids come from the session that was found, so the permission check and
        // the handler work for the same user.
        userId = admission.session->userId();
        userSessionId = admission.session->userSessionId();
    }

    admission.permission = checkPermission(message, userId);
    if (!admission.permission.isGranted) {
        // The split rests on the text of the reason alone, so rewording a not-found message can
        // move a refusal from one verdict to the other. process answers both alike; other callers
        // can tell them apart.
        admission.verdict = isEntityNotFoundText(admission.permission.denialReason) ? RequestAdmission::NotFound
                                                                                    : RequestAdmission::Denied;
        return admission;
    }

    if (isRequest) {
        admission.handler = createSessionRequestHandler(static_cast<const Request&>(message), userId, userSessionId,
                                                        m_korvelServer, origin.connectionId);
        // A request without a handler does not return here but falls through to the route lookup,
        // and ends as Unhandled unless its route is a broadcast.
        if (admission.handler) {
            admission.verdict = RequestAdmission::Admitted;
            return admission;
        }
    }
    // A type may have no route, hence the null test first. Relaying also needs the session, which
    // only the lookup above sets, because handleClientBroadcast takes it as the sender.
    const RouteTraits* route = routeOf(message.type());
    const bool isRelayed = route && route->run == RouteRun::Broadcast && admission.session;
    admission.verdict = isRelayed ? RequestAdmission::Relayed : RequestAdmission::Unhandled;
    return admission;
}

void NetworkMessageProcessorImpl::process(const NetworkMessage& message, TcpConnection* connection)
{
    // The connection never names a user, so the -1 makes admit look up the session by the
    // connection's session id.
    const RequestAdmission admission =
        admit(message, RequestOrigin{-1, connection->userSessionId(), connection->id()});
    switch (admission.verdict) {
    case RequestAdmission::Admitted:
        startHandler(admission.handler, connection);
        return;
    case RequestAdmission::Relayed:
        handleClientBroadcast(message, m_korvelServer, admission.session, connection);
        return;
    case RequestAdmission::NoSession:
        sendServerError(connection, QStringLiteral("You need to login first to perform this action: ") + message.toString());
        return;
    case RequestAdmission::Denied:
    case RequestAdmission::NotFound:
        // Only a request can be answered with a response of its own. Other messages, and requests
        // for which no error response could be created, get the ServerErrorEvent below; the return
        // keeps a client from receiving both.
        if (message.isRequest()) {
            const QSharedPointer<Response> response = NetworkMessage::createErrorResponse(
                static_cast<const Request&>(message), ResponseError::commonError(admission.permission.toString()));
            if (response) {
                connection->sendToClient(*response);
                return;
            }
        }
        sendServerError(connection, admission.permission.toString());
        return;
    case RequestAdmission::Unhandled:
        break;
    }
    sendServerError(connection, QStringLiteral("Unhandled case: ") + QString::number(message.type().intValue()));
}

void NetworkMessageProcessorImpl::startHandler(RequestHandler* handler, TcpConnection* connection)
{
    // The answer may come after the connection was destroyed; QPointer is null by then, where a
    // raw pointer would dangle. The callback owns the response, so each branch must dispose of it
    // exactly once.
    startRequestHandler(handler, handler, [connection = QPointer<TcpConnection>(connection)](Response* response) {
        if (connection)
            connection->sendToClientWithDeletion(response);
        else
            delete response;
    });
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
    const QString userName = engine->userEngine()->findUserByUserId(userId).userName();
    // A missing entity is logged as information, any other denial as a warning. The user's name is
    // looked up only after a denial, for the log line.
    if (isEntityNotFoundText(permission.denialReason)) {
        static const QString notFound = QStringLiteral("Not found, operation '%1', user '%2': '%3'");
        qInfo() << notFound.arg(message.type().name(), userName, permission.denialReason);
        return permission;
    }
    static const QString format = QStringLiteral("Permission denied, operation '%1', user '%2', denial reason: '%3'");
    // Some rules deny without a reason, such as a call to oneself. The substitute text goes to the
    // log only; the returned permission keeps its empty reason.
    const QString reason = permission.denialReason.isEmpty() ? QStringLiteral("Not specified") : permission.denialReason;
    qWarning() << format.arg(message.type().name(), userName, reason);
    return permission;
}

// Only builds the handler, without any check, and may return null just as admit expects of the
// same factory.
RequestHandler* NetworkMessageProcessorImpl::createRequestHandler(const Request& request) const
{
    return createSessionlessRequestHandler(request, m_korvelServer, QByteArray());
}

// The caller must have settled session and permission beforehand: the ids are passed on as given.
RequestHandler* NetworkMessageProcessorImpl::createRequestHandler(const Request& request, qint64 userId,
                                                                  const QByteArray& userSessionId) const
{
    return createSessionRequestHandler(request, userId, userSessionId, m_korvelServer, QByteArray());
}

} // namespace network_message_processor_impl

#include "moc_NetworkMessageProcessorImpl.cpp"
