#pragma once

// The listener's stored TLS options; the response blanks the key and its pass phrase.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/ServerSslOptionsRequest.h>

namespace network_message_processor_impl
{

class ServerSslOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ServerSslOptionsRequestHandler(const client_server_protocol::ServerSslOptionsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::ServerSslOptionsRequest m_request;
};

} // namespace network_message_processor_impl
