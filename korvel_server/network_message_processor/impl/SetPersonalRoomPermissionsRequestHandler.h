#pragma once

// Replaces a member's personal room permissions, keeping its flags; a user who is not in the room
// gets no membership.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetPersonalRoomPermissionsRequest.h>

namespace network_message_processor_impl
{

class SetPersonalRoomPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetPersonalRoomPermissionsRequestHandler(
        const client_server_protocol::SetPersonalRoomPermissionsRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetPersonalRoomPermissionsRequest m_request;
};

} // namespace network_message_processor_impl
