#pragma once

// The latest ping round-trip times of every user session of the users the requester shares a
// room with, the requester's own included: one entry per session.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/PingTimesRequest.h>

namespace network_message_processor_impl
{

class PingTimesRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit PingTimesRequestHandler(const client_server_protocol::PingTimesRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::PingTimesRequest m_request;
};

} // namespace network_message_processor_impl
