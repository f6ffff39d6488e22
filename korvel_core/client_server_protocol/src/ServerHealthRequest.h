#pragma once

// An administrator's client asks for a health sample of the running server; answered by
// ServerHealthResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class ServerHealthRequest : public IdOnlyRequest<ServerHealthRequest, NetworkMessageType::ServerHealthRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(ServerHealthRequest)
}
