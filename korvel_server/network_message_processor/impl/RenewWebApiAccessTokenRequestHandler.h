#pragma once

// A new web API access token for a user, replacing the previous one. The 16 token bytes are
// handed out only in the response; the server keeps their SHA-1 digest and the request's expiry.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/RenewWebApiAccessTokenRequest.h>

namespace network_message_processor_impl
{

class RenewWebApiAccessTokenRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit RenewWebApiAccessTokenRequestHandler(const client_server_protocol::RenewWebApiAccessTokenRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::RenewWebApiAccessTokenRequest m_request;
};

} // namespace network_message_processor_impl
