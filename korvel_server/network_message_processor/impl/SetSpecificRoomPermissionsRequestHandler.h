#pragma once

// Replaces a room's specific permissions, keeping its name, type and three switches.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetSpecificRoomPermissionsRequest.h>

namespace network_message_processor_impl
{

class SetSpecificRoomPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetSpecificRoomPermissionsRequestHandler(
        const client_server_protocol::SetSpecificRoomPermissionsRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetSpecificRoomPermissionsRequest m_request;
};

} // namespace network_message_processor_impl
