#pragma once

// The factory of the request types whose route (RequestRoutes.h) needs a user session. Main
// thread only.

#include <QByteArray>

class KorvelServer;
class RequestHandler;

namespace client_server_protocol
{
class Request;
}

namespace network_message_processor_impl
{

// A new handler of the request's class, initialised with the user id, the server, the connection
// id (empty from the web layer) and the user session id; null for a type without a session
// handler (the session-less ones included). The caller owns it until start(). Checks no
// permission: the caller has.
RequestHandler* createSessionRequestHandler(const client_server_protocol::Request& request, qint64 userId,
                                            const QByteArray& userSessionId, KorvelServer* korvelServer,
                                            const QByteArray& connectionId);

} // namespace network_message_processor_impl
