#pragma once

// Binds the requesting connection to a user session that already exists (a reconnect, or a
// second connection of a logged-in client). Success only when the binding took effect or the
// connection already belongs to that session.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/InitConnectionRequest.h>

namespace network_message_processor_impl
{

class InitConnectionRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit InitConnectionRequestHandler(const client_server_protocol::InitConnectionRequest& request)
        : m_request(request)
    {
    }

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::InitConnectionRequest m_request;
};

} // namespace network_message_processor_impl
