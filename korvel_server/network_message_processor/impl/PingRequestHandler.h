#pragma once

// Answers a client's keep-alive ping with its timestamp and the server's clock, and records the
// round trip the client measured for its previous ping among its session's ping times.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/PingRequest.h>

namespace network_message_processor_impl
{

class PingRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit PingRequestHandler(const client_server_protocol::PingRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::PingRequest m_request;
};

} // namespace network_message_processor_impl
