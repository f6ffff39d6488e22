#pragma once

// Ends the requester's own session: the answer goes out first, the session is deleted on a later
// turn (which unbinds its connections). No error in every case.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/LogoutRequest.h>

namespace network_message_processor_impl
{

class LogoutRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit LogoutRequestHandler(const client_server_protocol::LogoutRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::LogoutRequest m_request;
};

} // namespace network_message_processor_impl
