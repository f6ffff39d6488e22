/*
 * Handles one frame in a single pass over the candidate sessions, where each test either moves on
 * to the next receiver or lets the frame go one step further. The tests run from the session
 * itself, through the rooms it watches, to its quality manager, which fills the event or leaves it
 * null.
 */
#include "TransmitSvcVideoFrameRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/SvcVideoQualityManager.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionPool.h>

#include <client_server_protocol/src/SvcVideoFrameEvent.h>
#include <client_server_protocol/src/TransmitSvcVideoFrameResponse.h>
#include <persistent_data_entities/FlatSet.h>
#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QDateTime>

namespace network_message_processor_impl
{

client_server_protocol::Response* TransmitSvcVideoFrameRequestHandler::handle()
{
    // Without a session the frame goes to nobody, but the request still gets its response below.
    if (UserSession* sender = userSession()) {
        const QList<qint64>& streamTo = sender->userIntercomSummary().peersToStreamCameraTo().roomIds();
        const bool echo = sender->userSessionSettings().isVideoEchoEnabled();
        TcpConnectionPool* connections = korvelServer()->tcpConnectionPool();
        // A sender that streams to no room skips the session pool lookup altogether.
        const QList<UserSession*> candidates =
            streamTo.isEmpty() ? QList<UserSession*>() : korvelServer()->userSessionPool()->userSessionsByRoomIds(streamTo);
        for (UserSession* receiver : candidates) {
            if (receiver == sender && !echo)
                continue;
            // Being a member of a room is not enough, the receiver must also watch it. Both lists
            // have to be in ascending order. With streamTo 3 and 8, a receiver watching 5 and 8 is
            // kept and one watching only 4 is skipped.
            if (!ascendingRangesIntersect(receiver->userIntercomSummary().peersToReceiveCameraFrom().roomIds(), streamTo))
                continue;
            client_server_protocol::SvcVideoFrameEvent event;
            receiver->svcVideoQualityManager()->processSvcVideoFrame(*sender, m_request.svcVideoFrame(), &event);
            // A null event means that this receiver gets nothing of this frame; the others are
            // still served.
            if (event.isNull())
                continue;
            // The whole frame forwarded: share the request's bytes instead of writing them per receiver.
            if (event.svcVideoFrame().layers().size() == m_request.svcVideoFrame().layers().size())
                event = client_server_protocol::SvcVideoFrameEvent(event.svcVideoFrameEventId(), event.senderUserId(), m_request);
            for (TcpConnection* connection : connections->connectionsByUserSessionId(receiver->userSessionId()))
                connection->sendToClient(event);
        }
    }
    return new client_server_protocol::TransmitSvcVideoFrameResponse(m_request.requestId(),
                                                                      QDateTime::currentMSecsSinceEpoch());
}

KORVEL_REQUEST_HANDLER(TransmitSvcVideoFrameRequest)

} // namespace network_message_processor_impl
