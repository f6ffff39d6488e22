#pragma once

// The server's health figures with its version, protocol range, uptime and the counts of
// connections and user sessions (the requester's own included).

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/ServerHealthRequest.h>

namespace network_message_processor_impl
{

class ServerHealthRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ServerHealthRequestHandler(const client_server_protocol::ServerHealthRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::ServerHealthRequest m_request;
};

} // namespace network_message_processor_impl
