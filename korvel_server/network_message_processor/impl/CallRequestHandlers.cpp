// Calls, nudges, screen sharing and remote control: what one member of a room asks of the
// others in real time. Main thread only.

#include "RoutedRequestHandlers.h"

#include <network_message_processor/impl/NudgePushNotifications.h>

#include <korvel_server_core/calls/CallManager.h>
#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/RemoteControlAccessKeeper.h>
#include <korvel_server_core/sessions/SvcVideoQualityManager.h>
#include <korvel_server_core/fan_out/TcpConnectionFinder.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/SessionCallMessages.h>
#include <engine/Engine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/FlatSet.h>
#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QDateTime>

using client_server_protocol::AcceptCallResponse;
using client_server_protocol::ResponseError;
using client_server_protocol::StartCallResponse;

namespace network_message_processor_impl
{

// Accepts a ringing call for the requester's session; the caller hears of it and the user's other
// sessions stop ringing (AnsweredElsewhere). Refused with "Network connection to the caller was
// lost" when the call is unknown or the caller was not told; a vanished session answers no error.
client_server_protocol::Response* AcceptCallRequestHandler::handle()
{
    UserSession* session = userSession();
    if (session && !korvelServer()->callManager()->acceptCall(session, m_request.callId()))
        return new AcceptCallResponse(m_request.requestId(),
                                      ResponseError::commonError(QStringLiteral("Network connection to the caller was lost")));
    return new AcceptCallResponse(m_request.requestId());
}

// Ends (cancels, declines or hangs up) a call for the requester's session; the call manager tells
// the other side. No error in every case.
client_server_protocol::Response* EndCallRequestHandler::handle()
{
    if (UserSession* session = userSession())
        korvelServer()->callManager()->endCall(session, m_request.callId());
    return new client_server_protocol::EndCallResponse(m_request.requestId());
}

// Rings the callee through the call manager: every session of the callee gets the incoming call
// over its connection, or as a call push when it has none but a token for calls. Refused with
// "Session not found" without the caller's session, "No network connection to the callee" when
// no callee session was reached.
client_server_protocol::Response* StartCallRequestHandler::handle()
{
    UserSession* session = userSession();
    if (!session)
        return new StartCallResponse(m_request.requestId(), ResponseError::commonError(QStringLiteral("Session not found")));
    if (!korvelServer()->callManager()->startCall(session, m_request.callId(), m_request.roomId(), m_request.calleeUserId()))
        return new StartCallResponse(m_request.requestId(),
                                     ResponseError::commonError(QStringLiteral("No network connection to the callee")));
    return new StartCallResponse(m_request.requestId());
}

// Nudges the requested users who are members of the room: a NudgeEvent to every connection of
// theirs and a nudge push to each of their sessions with a device token. Others get nothing; the
// answer has no error.
client_server_protocol::Response* SendNudgeRequestHandler::handle()
{
    const FlatSet<qint64> members = korvelServer()->engine()->userToRoomRelationEngine()->userIdsByRoomId(m_request.roomId());
    const client_server_protocol::NudgeEvent event(m_request.roomId(), userId());
    const TcpConnectionFinder finder(korvelServer());
    for (const qint64 target : m_request.userIds()) {
        if (members.contains(target))
            finder.byUserId(target).sendToClients(event);
    }
    sendNudgePushNotifications(korvelServer(), m_request.roomId(), userId(), m_request.userIds());
    return new client_server_protocol::SendNudgeResponse(m_request.requestId());
}

// Stores the VoIP device token in the requester's session (a change signal only when it differs).
// No error in every case; a vanished session changes nothing.
client_server_protocol::Response* SetVoIPDeviceTokenRequestHandler::handle()
{
    if (UserSession* session = userSession())
        session->setVoIpDeviceToken(m_request.voIPDeviceToken());
    return new client_server_protocol::SetVoIPDeviceTokenResponse(m_request.requestId());
}

// Relays one screen-sharing frame to every connection of every member of the room, built once;
// the sender's own session gets it only with screen echo on. No error in every case.
client_server_protocol::Response* SendScreenVideoFrameRequestHandler::handle()
{
    if (UserSession* sender = userSession()) {
        const client_server_protocol::ScreenVideoFrameEvent event(m_request.roomId(), sender->userId(),
                                                                  m_request.screenVideoFrameData());
        TcpConnectionList receivers = TcpConnectionFinder(korvelServer()).byRoomId(m_request.roomId());
        // Only this session: the sender's other devices see the share like any member.
        if (!sender->userSessionSettings().isScreenSharingEchoEnabled())
            receivers.removeAllByUserSessionId(sender->userSessionId());
        receivers.sendToClients(event);
    }
    return new client_server_protocol::SendScreenVideoFrameResponse(m_request.requestId());
}

// Asks a screen publisher for a new key frame: the event goes to every connection of every session
// of that user. The publisher's sharing is not checked here. No error in every case.
client_server_protocol::Response* KeyFrameForScreenSharingRequiredRequestHandler::handle()
{
    TcpConnectionFinder(korvelServer())
        .byUserId(m_request.screenPublisherUserId())
        .sendToClients(client_server_protocol::KeyFrameForScreenSharingRequiredEvent(m_request.roomId()));
    return new client_server_protocol::KeyFrameForScreenSharingRequiredResponse(m_request.requestId());
}

// Fans one camera frame out to the sessions that watch the sender: the sessions of the members of
// the rooms the sender streams to, the sender's own only with video echo, each kept only when it
// watches one of those rooms. Each receiver's quality manager cuts the frame to the layers it gets
// and skips it while 40 frames to it wait unconfirmed; the event goes to every connection of that
// session. Always answered with the server time; no storage access (this runs for every frame).
client_server_protocol::Response* TransmitSvcVideoFrameRequestHandler::handle()
{
    if (UserSession* sender = userSession()) {
        const QList<qint64>& streamTo = sender->userIntercomSummary().peersToStreamCameraTo().roomIds();
        const bool echo = sender->userSessionSettings().isVideoEchoEnabled();
        TcpConnectionPool* connections = korvelServer()->tcpConnectionPool();
        const QList<UserSession*> candidates =
            streamTo.isEmpty() ? QList<UserSession*>() : korvelServer()->userSessionPool()->userSessionsByRoomIds(streamTo);
        for (UserSession* receiver : candidates) {
            if (receiver == sender && !echo)
                continue;
            if (!ascendingRangesIntersect(receiver->userIntercomSummary().peersToReceiveCameraFrom().roomIds(), streamTo))
                continue;
            client_server_protocol::SvcVideoFrameEvent event;
            receiver->svcVideoQualityManager()->processSvcVideoFrame(*sender, m_request.svcVideoFrame(), &event);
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

// Records which users may control the requester session's shared screen in a room; the session's
// keeper tells the users concerned. No error in every case; a vanished session changes nothing.
client_server_protocol::Response* SetRemoteControlEnabledRequestHandler::handle()
{
    if (UserSession* session = userSession())
        session->remoteControlAccessKeeper()->setRemoteControlEnabled(m_request.roomId(), m_request.enabledUserIds());
    return new client_server_protocol::SetRemoteControlEnabledResponse(m_request.requestId());
}

} // namespace network_message_processor_impl
