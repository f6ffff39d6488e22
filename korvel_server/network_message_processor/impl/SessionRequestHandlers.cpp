// The requester's own session and presence: settings, read marks, idle and presence states, the
// sessions of a user, logout, push key, intercom summary and Web API token. Main thread only.

#include "RoutedRequestHandlers.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/PresenceStatusManager.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <permission_watchers/Permission.h>
#include <permission_watchers/restrictUserIntercomSummaryByPermissions.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserIntercomSummary.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/WebApiAccessTokens.h>
#include <qtaux_core/prime/RandomUtil.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QtDebug>

using client_server_protocol::ResponseError;

namespace network_message_processor_impl
{

// Stores the requesting session's echo settings; the session signals only a real change.
client_server_protocol::Response* SetUserSessionSettingsRequestHandler::handle()
{
    if (UserSession* session = userSession())
        session->setUserSessionSettings(m_request.userSessionSettings());
    return new client_server_protocol::SetUserSessionSettingsResponse(m_request.requestId());
}

namespace
{
// 23 July 2022 21:00:00 UTC: no read time before it is stored.
constexpr qint64 EarliestReadUtcMillis = 1658610000000;
}

// Records when the requester read the listed messages: at the times the client gives (a time in
// the future is now, one before the server's earliest read time is raised to it) or all now. A time
// list of another length than the ids stores nothing; the answer is a success either way.
client_server_protocol::Response* SetTextMessagesReadTimestampsRequestHandler::handle()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QList<qint64>& ids = m_request.textMessageIds();
    const QList<qint64>& times = m_request.readTimestamps();
    auto* response = new client_server_protocol::SetTextMessagesReadTimestampsResponse(m_request.requestId());
    if (!times.isEmpty() && times.size() != ids.size())
        return response;
    QMap<qint64, qint64> readTimestamps;
    for (qsizetype i = 0; i < ids.size(); ++i)
        readTimestamps.insert(ids[i], times.isEmpty() ? now : qMax(qMin(times[i], now), EarliestReadUtcMillis));
    korvelServer()->engine()->textMessageEngine()->setTextMessagesReadTimestamps(userId(), readTimestamps);
    return response;
}

// Stores whether the requesting session's client is idle; the presence manager follows the change.
client_server_protocol::Response* SetIdleStateRequestHandler::handle()
{
    if (UserSession* session = userSession())
        session->setIdle(m_request.isIdleState());
    return new client_server_protocol::SetIdleStateResponse(m_request.requestId());
}

// Stores the status the user chose for all its sessions; the presence manager announces the result
// a turn later. A status number outside the table is refused and changes nothing.
client_server_protocol::Response* SetPresenceStatusRequestHandler::handle()
{
    // The parse's fallback for an unknown number must not become the user's status.
    if (m_request.hasOutOfTableEnumeration())
        return new client_server_protocol::SetPresenceStatusResponse(
            m_request.requestId(),
            ResponseError(client_server_protocol::ResponseErrorCode::ClientError, QStringLiteral("Unknown PresenceStatus")));
    if (UserSession* session = userSession())
        korvelServer()->presenceStatusManager()->setPresenceStatus(session->userId(), m_request.presenceStatus());
    return new client_server_protocol::SetPresenceStatusResponse(m_request.requestId());
}

// The presences of the asked users the requester may see: everyone for an administrator, else
// those who share a room with it; an empty list asks for all of them.
client_server_protocol::Response* PresenceStatusesRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    QMap<qint64, PresenceStatus> statuses;
    const User requester = engine->userEngine()->findUserByUserId(userId());
    if (requester.isNull()) {
        qCritical().noquote() << EngineErrorText::userNotFound(userId());
        return new client_server_protocol::PresenceStatusesResponse(m_request.requestId(), statuses);
    }
    const FlatSet<qint64> visible = requester.isAdmin() ? engine->userEngine()->selectAllUsers().userIds()
                                                        : engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId());
    PresenceStatusManager* presence = korvelServer()->presenceStatusManager();
    for (qint64 id : visible) {
        if (m_request.userIds().isEmpty() || m_request.userIds().contains(id))
            statuses.insert(id, presence->finalPresenceStatus(id));
    }
    return new client_server_protocol::PresenceStatusesResponse(m_request.requestId(), statuses);
}

// The live sessions of a user (the requester's own, or any user's for an administrator, as the
// permission check decided), newest first, as their public information.
client_server_protocol::Response* UserSessionInfosRequestHandler::handle()
{
    UserSessionInfoList infos;
    for (UserSession* session : korvelServer()->userSessionPool()->userSessionsByUserId(m_request.userId()))
        infos.append(session->toUserSessionInfo());
    return new client_server_protocol::UserSessionInfosResponse(m_request.requestId(), client_server_protocol::ResponseError(),
                                                               m_request.userId(), infos);
}

// Ends a session named by its id hash, on the next turn, when it is the requester's own or the
// requester is an administrator; another user's session is refused. An unknown hash is no error.
client_server_protocol::Response* DeleteUserSessionRequestHandler::handle()
{
    const User requester = korvelServer()->engine()->userEngine()->findUserByUserId(userId());
    UserSession* session = korvelServer()->userSessionPool()->findUserSessionByUserSessionIdHash(m_request.userSessionIdHash());
    if (!session)
        return new client_server_protocol::DeleteUserSessionResponse(m_request.requestId());
    if (session->userId() != userId() && !(!requester.isNull() && requester.isAdmin()))
        return new client_server_protocol::DeleteUserSessionResponse(
            m_request.requestId(), ResponseError::commonError(Permission(false, QString()).toString()));
    // Later: the answer goes out first, also to a client that ends its own session.
    session->deleteLater();
    return new client_server_protocol::DeleteUserSessionResponse(m_request.requestId());
}

// Ends the requester's own session: the answer goes out first, the session is deleted on a later
// turn (which unbinds its connections). No error in every case.
client_server_protocol::Response* LogoutRequestHandler::handle()
{
    // Deferred, so the answer reaches the connection before the session unbinds it.
    if (UserSession* session = userSession())
        session->deleteLater();
    return new client_server_protocol::LogoutResponse(m_request.requestId());
}

// Stores the push notification encryption key in the requester's session (a change signal only
// when it differs). No error in every case; a vanished session changes nothing.
client_server_protocol::Response* SetPushNotificationEncryptionKeyRequestHandler::handle()
{
    if (UserSession* session = userSession())
        session->setPushNotificationEncryptionKey(m_request.encryptionKey());
    return new client_server_protocol::SetPushNotificationEncryptionKeyResponse(m_request.requestId());
}

// Stores the requester session's intercom choices (listen, talk, watch video, stream video),
// each reduced to the rooms where that direction is permitted; the session tells the intercom
// summary manager. Rooms not permitted are dropped silently. No error in every case; a vanished
// session changes nothing.
client_server_protocol::Response* SetUserIntercomSummaryRequestHandler::handle()
{
    if (UserSession* session = userSession()) {
        const UserIntercomSummary wanted(session->userId(), IntercomPeers(m_request.listenInRoomIds().values()),
                                         IntercomPeers(m_request.talkToRoomIds().values()),
                                         IntercomPeers(m_request.watchVideoInRoomIds().values()),
                                         IntercomPeers(m_request.streamVideoToRoomIds().values()));
        session->setUserIntercomSummary(restrictUserIntercomSummaryByPermissions(korvelServer()->engine(), wanted));
    }
    return new client_server_protocol::SetUserIntercomSummaryResponse(m_request.requestId());
}

namespace
{
constexpr int TokenSize = 16;
}

// A new web API access token for a user, replacing the previous one. The 16 token bytes are
// handed out only in the response; the server keeps their SHA-1 digest and the request's expiry.
client_server_protocol::Response* RenewWebApiAccessTokenRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    const User target = engine->userEngine()->findUserByUserId(m_request.targetUserId());
    if (target.isNull()) {
        qWarning().noquote() << EngineErrorText::userNotFound(m_request.targetUserId());
        return new client_server_protocol::RenewWebApiAccessTokenResponse(m_request.requestId(), QByteArray());
    }
    WebApiAccessTokens tokens = engine->serverPropertyEngine()->webApiAccessTokens();
    const QByteArray token = RandomUtil::randomBytes(TokenSize);
    // No expiry is 0 or less: kept as -1.
    const qint64 expiry = m_request.expireUtcInMillis() > 0 ? m_request.expireUtcInMillis() : -1;
    tokens.insert(WebApiAccessToken(target.userId(), expiry, QCryptographicHash::hash(token, QCryptographicHash::Sha1)));
    engine->serverPropertyEngine()->setWebApiAccessTokens(tokens);
    return new client_server_protocol::RenewWebApiAccessTokenResponse(m_request.requestId(), token);
}

} // namespace network_message_processor_impl
