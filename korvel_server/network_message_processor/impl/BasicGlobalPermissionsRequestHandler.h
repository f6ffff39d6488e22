#pragma once

// Answers the server-wide basic global permissions: the stored record over the default in which
// every permission is Granted.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/BasicGlobalPermissionsRequest.h>

namespace network_message_processor_impl
{

class BasicGlobalPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit BasicGlobalPermissionsRequestHandler(const client_server_protocol::BasicGlobalPermissionsRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::BasicGlobalPermissionsRequest m_request;
};

} // namespace network_message_processor_impl
