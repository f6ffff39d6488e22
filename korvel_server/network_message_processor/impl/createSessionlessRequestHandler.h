#pragma once

// The factory of the request types whose route (RequestRoutes.h) needs no user session:
// handshake, ping, login, init connection, user-name availability, self-registration
// requirements, self-registration, and sending and checking an e-mail verification code. They are handled without a session also on a
// connection that has one. Main thread only.

#include <client_server_protocol/src/NetworkMessageType.h>

#include <QByteArray>

class KorvelServer;
class RequestHandler;

namespace client_server_protocol
{
class Request;
}

namespace network_message_processor_impl
{

// Whether the type is one of the nine.
bool isSessionlessRequestType(client_server_protocol::NetworkMessageType type);

// A new handler for one of the nine types, initialised with user id -1, the server, the
// connection id (empty from the web layer) and no session; null for any other type or one whose
// handler does not exist yet. The caller owns it until start(). Checks no permission.
RequestHandler* createSessionlessRequestHandler(const client_server_protocol::Request& request,
                                                KorvelServer* korvelServer, const QByteArray& connectionId);

} // namespace network_message_processor_impl
