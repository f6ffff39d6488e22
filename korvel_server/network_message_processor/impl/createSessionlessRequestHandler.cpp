/*
 * Builds handlers for the requests that are served without a user session, in the same way as the
 * session factory: one macro list declares the creators and fills the switch.
 * isSessionlessRequestType() lets a caller tell from the type alone which of the two factories
 * applies.
 */
#include "createSessionlessRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <client_server_protocol/src/Request.h>

using client_server_protocol::NetworkMessageType;

// One line per session-less request class that has a handler, ascending by type code.
// clang-format off
#define KORVEL_SESSIONLESS_REQUEST_HANDLERS(X) \
    X(HandshakeRequest)                        \
    X(PingRequest)                             \
    X(LoginRequest)                            \
    X(InitConnectionRequest)                   \
    X(IsUserNameAvailableRequest)              \
    X(UserSelfRegistrationRequirementsRequest) \
    X(UserSelfRegistrationRequest)             \
    X(SendEmailAddressVerificationCodeRequest) \
    X(CheckEmailAddressVerificationCodeRequest) \

// clang-format on

namespace network_message_processor_impl
{

KORVEL_SESSIONLESS_REQUEST_HANDLERS(KORVEL_DECLARE_REQUEST_HANDLER_CREATOR)

bool isSessionlessRequestType(NetworkMessageType type)
{
    // These cases are written out by hand, apart from the macro list above, so a new type goes
    // into both. In the list alone it would have a handler but not count as session-less; here
    // alone it would count, yet the factory would return null.
    switch (type.value()) {
    case NetworkMessageType::HandshakeRequest:
    case NetworkMessageType::PingRequest:
    case NetworkMessageType::LoginRequest:
    case NetworkMessageType::InitConnectionRequest:
    case NetworkMessageType::IsUserNameAvailableRequest:
    case NetworkMessageType::UserSelfRegistrationRequirementsRequest:
    case NetworkMessageType::UserSelfRegistrationRequest:
    case NetworkMessageType::SendEmailAddressVerificationCodeRequest:
    case NetworkMessageType::CheckEmailAddressVerificationCodeRequest:
        return true;
    default:
        return false;
    }
}

RequestHandler* createSessionlessRequestHandler(const client_server_protocol::Request& request,
                                                KorvelServer* korvelServer, const QByteArray& connectionId)
{
    RequestHandler* handler = nullptr;
    switch (request.type().value()) {
#define KORVEL_SESSIONLESS_CASE(RequestClass)                                 \
    case NetworkMessageType::RequestClass:                                    \
        handler = KORVEL_REQUEST_HANDLER_CREATOR(RequestClass)(request);      \
        break;
        KORVEL_SESSIONLESS_REQUEST_HANDLERS(KORVEL_SESSIONLESS_CASE)
#undef KORVEL_SESSIONLESS_CASE
    default:
        return nullptr;
    }
    // User id -1 and an empty session id stand for no user and no session, so a handler made here
    // must not rely on either.
    handler->init(-1, korvelServer, connectionId, QByteArray());
    return handler;
}

} // namespace network_message_processor_impl
