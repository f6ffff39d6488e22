#pragma once

// A client asks for the server-wide basic permissions of private rooms; answered by
// BasicPrivateRoomPermissionsResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class BasicPrivateRoomPermissionsRequest : public IdOnlyRequest<BasicPrivateRoomPermissionsRequest, NetworkMessageType::BasicPrivateRoomPermissionsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(BasicPrivateRoomPermissionsRequest)
}
