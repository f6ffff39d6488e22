#pragma once

// A client asks for the server-wide basic global permissions; answered by
// BasicGlobalPermissionsResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class BasicGlobalPermissionsRequest : public IdOnlyRequest<BasicGlobalPermissionsRequest, NetworkMessageType::BasicGlobalPermissionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(BasicGlobalPermissionsRequest)
}
