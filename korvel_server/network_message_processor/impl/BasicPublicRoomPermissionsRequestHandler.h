#pragma once

// Answers the server-wide basic public room permissions: the stored record over the default in
// which every permission is Granted.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/BasicPublicRoomPermissionsRequest.h>

namespace network_message_processor_impl
{

class BasicPublicRoomPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit BasicPublicRoomPermissionsRequestHandler(
        const client_server_protocol::BasicPublicRoomPermissionsRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::BasicPublicRoomPermissionsRequest m_request;
};

} // namespace network_message_processor_impl
