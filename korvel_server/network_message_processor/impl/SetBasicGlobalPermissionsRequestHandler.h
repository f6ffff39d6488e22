#pragma once

// Stores the server-wide basic global permissions as sent; the engine announces a change only when
// the stored bytes change.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetBasicGlobalPermissionsRequest.h>

namespace network_message_processor_impl
{

class SetBasicGlobalPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetBasicGlobalPermissionsRequestHandler(
        const client_server_protocol::SetBasicGlobalPermissionsRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetBasicGlobalPermissionsRequest m_request;
};

} // namespace network_message_processor_impl
