#pragma once

// A client asks for the server-wide basic permissions of public rooms; answered by
// BasicPublicRoomPermissionsResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class BasicPublicRoomPermissionsRequest : public IdOnlyRequest<BasicPublicRoomPermissionsRequest, NetworkMessageType::BasicPublicRoomPermissionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(BasicPublicRoomPermissionsRequest)
}
