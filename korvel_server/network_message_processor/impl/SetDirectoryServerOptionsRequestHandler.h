#pragma once

// Stores the directory options; the administrator password changes only when the request says so.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetDirectoryServerOptionsRequest.h>

namespace network_message_processor_impl
{

class SetDirectoryServerOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetDirectoryServerOptionsRequestHandler(const client_server_protocol::SetDirectoryServerOptionsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetDirectoryServerOptionsRequest m_request;
};

} // namespace network_message_processor_impl
