#include "createSessionRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <client_server_protocol/src/NetworkMessageType.h>
#include <client_server_protocol/src/Request.h>

using client_server_protocol::NetworkMessageType;

// One line per request class whose handler needs a session, ascending by type code; a type
// missing here is answered "Unhandled case: N" once its permission is granted.
// clang-format off
#define KORVEL_SESSION_REQUEST_HANDLERS(X) \
    X(SetUserSessionSettingsRequest) \
    X(PresenceStatusesRequest) \
    X(TextMessagePagesRequest) \
    X(UsersToRoomsChartRequest) \
    X(TextMessagesRequest) \
    X(ServerHealthRequest) \
    X(PingScoresRequest) \
    X(PingTimesRequest) \
    X(SimulateServerCrashRequest) \
    X(LatestTextMessagesInRoomRequest) \
    X(SetUserPictureRequest) \
    X(SearchUserRequest) \
    X(SetTextMessagesReadTimestampsRequest) \
    X(RenewWebApiAccessTokenRequest) \
    X(ServerCrashReportsRequest) \
    X(DeleteServerCrashReportsRequest) \
    X(SetIdleStateRequest) \
    X(SetPresenceStatusRequest) \
    X(UserSessionInfosRequest) \
    X(DeleteUserSessionRequest) \
    X(DirectoryServerOptionsRequest) \
    X(SetDirectoryServerOptionsRequest) \
    X(ServerSslOptionsRequest) \
    X(SetServerSslOptionsRequest) \
    X(PushNotificationOptionsRequest) \
    X(SetPushNotificationOptionsRequest) \
    X(SmtpServerOptionsRequest) \
    X(SetSmtpServerOptionsRequest) \
    X(UserSelfRegistrationOptionsRequest) \
    X(SetUserSelfRegistrationOptionsRequest) \

// clang-format on

namespace network_message_processor_impl
{

KORVEL_SESSION_REQUEST_HANDLERS(KORVEL_DECLARE_REQUEST_HANDLER_CREATOR)

RequestHandler* createSessionRequestHandler(const client_server_protocol::Request& request, qint64 userId,
                                            const QByteArray& userSessionId, KorvelServer* korvelServer,
                                            const QByteArray& connectionId)
{
    RequestHandler* handler = nullptr;
    switch (request.type().value()) {
#define KORVEL_SESSION_CASE(RequestClass)                                     \
    case NetworkMessageType::RequestClass:                                    \
        handler = KORVEL_REQUEST_HANDLER_CREATOR(RequestClass)(request);      \
        break;
        KORVEL_SESSION_REQUEST_HANDLERS(KORVEL_SESSION_CASE)
#undef KORVEL_SESSION_CASE
    default:
        return nullptr;
    }
    handler->init(userId, korvelServer, connectionId, userSessionId);
    return handler;
}

} // namespace network_message_processor_impl
