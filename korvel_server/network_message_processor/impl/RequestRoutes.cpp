/*
 * Turns the route table into an array of handler creators, indexed by message type and filled at
 * compile time. Both public factories look a request up through createRouted, which checks that
 * the type belongs to the factory's gate, and then initialise the new handler with what is known
 * about the sender. The array is constant, so the factories share no changing state.
 */
#include "RequestRoutes.h"

#include <network_message_processor/impl/RoutedRequestHandlers.h>
#include <network_message_processor/impl/createSessionRequestHandler.h>
#include <network_message_processor/impl/createSessionlessRequestHandler.h>

// The handlers of the Handler rows.
#include <network_message_processor/impl/ForceUserToChangeItsPasswordRequestHandler.h>
#include <network_message_processor/impl/HandshakeRequestHandler.h>
#include <network_message_processor/impl/ImportUsersRequestHandler.h>
#include <network_message_processor/impl/LoginRequestHandler.h>
#include <network_message_processor/impl/SendEmailAddressVerificationCodeRequestHandler.h>
#include <network_message_processor/impl/SendTestEmailRequestHandler.h>
#include <network_message_processor/impl/ServerCrashReportsRequestHandler.h>
#include <network_message_processor/impl/SimulateServerCrashRequestHandler.h>
#include <network_message_processor/impl/TextMessagePagesRequestHandler.h>
#include <network_message_processor/impl/TextMessageRequestHandlers.h>
#include <network_message_processor/impl/UserAdministrationRequestHandlers.h>
#include <network_message_processor/impl/UserSelfRegistrationRequestHandler.h>
#include <network_message_processor/impl/UsersToRoomsChartRequestHandler.h>

using client_server_protocol::NetworkMessageType;

namespace network_message_processor_impl
{
namespace
{
using Creator = RequestHandler* (*)(const client_server_protocol::Request& request);

// The factories trust the type code: the request is of the row's class.
template <typename Handler, typename Message>
RequestHandler* create(const client_server_protocol::Request& request)
{
    // The cast is unchecked: a request whose type() does not match its class would be read as the
    // wrong class.
    return new Handler(static_cast<const Message&>(request));
}

// Entries start as null and stay so for types without a handler row. They are written by enum
// value and read by route number, so the two must agree.
constexpr std::array<Creator, client_server_protocol::network_message_type_impl::kIndexSize> kCreators = [] {
    std::array<Creator, client_server_protocol::network_message_type_impl::kIndexSize> creators{};
// Pastes the row's last column onto the macro name to choose one of the four macros below; gate,
// rule and decide are ignored here. A row for X that runs as Sync becomes
// creators[NetworkMessageType::X] = &create<XHandler, X>.
#define KORVEL_ROUTE_CREATOR(Message, gate, rule, decide, run) KORVEL_ROUTE_CREATOR_##run(Message)
#define KORVEL_ROUTE_CREATOR_Sync(Message)                                                         \
    creators[NetworkMessageType::Message] = &create<Message##Handler, client_server_protocol::Message>;
// Handler rows are registered exactly as Sync rows are.
#define KORVEL_ROUTE_CREATOR_Handler(Message) KORVEL_ROUTE_CREATOR_Sync(Message)
// Broadcast and Refused rows expand to nothing, which leaves their entries null, so createRouted
// makes no handler for them.
#define KORVEL_ROUTE_CREATOR_Broadcast(Message)
#define KORVEL_ROUTE_CREATOR_Refused(Message)
    KORVEL_REQUEST_ROUTES(KORVEL_ROUTE_CREATOR)
#undef KORVEL_ROUTE_CREATOR
    return creators;
}();

// Returns null for a type without a route, a route of the other gate, or a row without a creator.
// The route is tested first because the other two tests read it.
RequestHandler* createRouted(const client_server_protocol::Request& request, RouteGate gate)
{
    const RouteTraits* route = routeOf(request.type());
    if (!route || route->gate != gate || !kCreators[route->number])
        return nullptr;
    return kCreators[route->number](request);
}
} // namespace

// A type without a route counts as not session-less.
bool isSessionlessRequestType(NetworkMessageType type)
{
    const RouteTraits* route = routeOf(type);
    return route && route->gate == RouteGate::Sessionless;
}

RequestHandler* createSessionlessRequestHandler(const client_server_protocol::Request& request,
                                                KorvelServer* korvelServer, const QByteArray& connectionId)
{
    RequestHandler* handler = createRouted(request, RouteGate::Sessionless);
    // There is no user yet, so the handler gets -1 as user id and an empty session id. A null
    // result goes back to the caller uninitialised.
    if (handler)
        handler->init(-1, korvelServer, connectionId, QByteArray());
    return handler;
}

// The user and session ids come from the caller, not from the request. The new handler is handed
// over as a raw pointer; nothing here keeps or deletes it.
RequestHandler* createSessionRequestHandler(const client_server_protocol::Request& request, qint64 userId,
                                            const QByteArray& userSessionId, KorvelServer* korvelServer,
                                            const QByteArray& connectionId)
{
    RequestHandler* handler = createRouted(request, RouteGate::Session);
    if (handler)
        handler->init(userId, korvelServer, connectionId, userSessionId);
    return handler;
}

} // namespace network_message_processor_impl
