#pragma once

// An administrator's client asks for the TLS certificate and key of the client listener; answered
// by ServerSslOptionsResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class ServerSslOptionsRequest
    : public IdOnlyRequest<ServerSslOptionsRequest,
                           NetworkMessageType::ServerSslOptionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(ServerSslOptionsRequest)
}
