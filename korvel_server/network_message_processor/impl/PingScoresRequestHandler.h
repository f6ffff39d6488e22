#pragma once

// Latency and jitter of every connected user session of the users the requester shares a room
// with: one entry per session.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/PingScoresRequest.h>

namespace network_message_processor_impl
{

class PingScoresRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit PingScoresRequestHandler(const client_server_protocol::PingScoresRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::PingScoresRequest m_request;
};

} // namespace network_message_processor_impl
