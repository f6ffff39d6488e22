#pragma once

// Stores whether the requesting session's client is idle; the presence manager follows the change.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetIdleStateRequest.h>

namespace network_message_processor_impl
{

class SetIdleStateRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetIdleStateRequestHandler(const client_server_protocol::SetIdleStateRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetIdleStateRequest m_request;
};

} // namespace network_message_processor_impl
