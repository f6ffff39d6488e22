#pragma once

// Stores the listener's TLS options, refused on a cloud server. A blank key keeps the stored key
// (and, unless the request changes it, its pass phrase); with the flag set the certificate and
// the key that will be stored must load together before anything is stored.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetServerSslOptionsRequest.h>

namespace network_message_processor_impl
{

class SetServerSslOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetServerSslOptionsRequestHandler(const client_server_protocol::SetServerSslOptionsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetServerSslOptionsRequest m_request;
};

} // namespace network_message_processor_impl
