#pragma once

// Stores the server-wide basic private room permissions as sent; the engine announces a change
// only when the stored bytes change.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetBasicPrivateRoomPermissionsRequest.h>

namespace network_message_processor_impl
{

class SetBasicPrivateRoomPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetBasicPrivateRoomPermissionsRequestHandler(
        const client_server_protocol::SetBasicPrivateRoomPermissionsRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetBasicPrivateRoomPermissionsRequest m_request;
};

} // namespace network_message_processor_impl
