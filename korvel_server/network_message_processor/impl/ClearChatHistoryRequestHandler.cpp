/*
 * Validates the time span first, then schedules the deletion on the server's event loop and
 * returns a response that has no error. That response confirms the scheduling, not the deletion.
 */
#include "ClearChatHistoryRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <qtaux_core/prime/TimeRange.h>
#include <QPointer>
#include <QTimer>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* ClearChatHistoryRequestHandler::handle()
{
    // Converted before the timer starts, because a null range can be reported only while the
    // response is still unbuilt.
    const TimeRange range = m_request.toLocalTimeTopLevelTextMessageCreatedTimeRange();
    if (range.isNull())
        return new ClearChatHistoryResponse(m_request.requestId(),
                                            ResponseError::commonError(QStringLiteral("Invalid time range")));
    KorvelServer* server = korvelServer();
    const qint64 roomId = m_request.roomId();
    // The lambda copies its values and never touches this handler or m_request. With server as the
    // context object, Qt drops the call if the server is destroyed first.
    QTimer::singleShot(100, Qt::PreciseTimer, server,
                       [server, roomId, range] { server->engine()->roomEngine()->clearChatHistory(roomId, range); });
    return new ClearChatHistoryResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(ClearChatHistoryRequest)

} // namespace network_message_processor_impl
