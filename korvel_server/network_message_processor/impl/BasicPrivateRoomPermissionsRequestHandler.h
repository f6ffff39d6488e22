#pragma once

// Answers the server-wide basic private room permissions: the stored record over the default in
// which every permission is Granted.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/BasicPrivateRoomPermissionsRequest.h>

namespace network_message_processor_impl
{

class BasicPrivateRoomPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit BasicPrivateRoomPermissionsRequestHandler(
        const client_server_protocol::BasicPrivateRoomPermissionsRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::BasicPrivateRoomPermissionsRequest m_request;
};

} // namespace network_message_processor_impl
