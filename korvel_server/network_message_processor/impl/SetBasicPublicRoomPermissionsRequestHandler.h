#pragma once

// Stores the server-wide basic public room permissions as sent; the engine announces a change only
// when the stored bytes change.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetBasicPublicRoomPermissionsRequest.h>

namespace network_message_processor_impl
{

class SetBasicPublicRoomPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetBasicPublicRoomPermissionsRequestHandler(
        const client_server_protocol::SetBasicPublicRoomPermissionsRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetBasicPublicRoomPermissionsRequest m_request;
};

} // namespace network_message_processor_impl
