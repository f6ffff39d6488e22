// What administrators ask of the server as a whole: a text to every room, a room's history cleared,
// the server's health, the crash reports deleted. Main thread only.

#include "RoutedRequestHandlers.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/KorvelServerHealthProbe.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <application_logger/ApplicationLogger.h>
#include <client_server_protocol/src/OptionMessages.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <qtaux_core/prime/TimeRange.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QTimer>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

// The server delivers no broadcast text messages: every request is refused, so no client takes the
// request for done.
Response* BroadcastTextMessageRequestHandler::handle()
{
    return new BroadcastTextMessageResponse(
        m_request.requestId(),
        ResponseError::commonError(QStringLiteral("BroadcastTextMessageRequest is not supported")));
}

// Clears a room's threads started within a time span: answers at once and deletes 100 ms later
// from a timer owned by the server, so the answer comes first and the deletion outlives the
// handler; clients learn the outcome from the engine's event. A span that gives no range is an
// error and nothing is deleted.
Response* ClearChatHistoryRequestHandler::handle()
{
    const TimeRange range = m_request.toLocalTimeTopLevelTextMessageCreatedTimeRange();
    if (range.isNull())
        return new ClearChatHistoryResponse(m_request.requestId(),
                                            ResponseError::commonError(QStringLiteral("Invalid time range")));
    KorvelServer* server = korvelServer();
    const qint64 roomId = m_request.roomId();
    QTimer::singleShot(100, Qt::PreciseTimer, server,
                       [server, roomId, range] { server->engine()->roomEngine()->clearChatHistory(roomId, range); });
    return new ClearChatHistoryResponse(m_request.requestId());
}

namespace
{
// The range the handshake announces.
constexpr qint16 ProtocolVersion = 21;
}

// The server's health figures with its version, protocol range, uptime and the counts of
// connections and user sessions (the requester's own included).
client_server_protocol::Response* ServerHealthRequestHandler::handle()
{
    KorvelServer* server = korvelServer();
    KorvelServerHealthProbe* probe = server->healthProbe();
    return new client_server_protocol::ServerHealthResponse(
        m_request.requestId(), probe->serverHealth(), QCoreApplication::applicationVersion(), ProtocolVersion,
        ProtocolVersion, QDateTime::currentMSecsSinceEpoch() - probe->startUtcMillis(),
        server->tcpConnectionPool()->connectionCount(), server->userSessionPool()->userSessionCount());
}

// Deletes every crash report of the crash-report folder.
client_server_protocol::Response* DeleteServerCrashReportsRequestHandler::handle()
{
    ApplicationLogger::instance()->removeAllCrashReports();
    return new client_server_protocol::DeleteServerCrashReportsResponse(m_request.requestId());
}

} // namespace network_message_processor_impl
