/*
 * Keeps the request by value, so handle() can read its request id without the caller's object
 * staying alive, and returns the response directly instead of finalizing it on a later turn.
 */
#pragma once

// The stored self-registration options.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/UserSelfRegistrationOptionsRequest.h>

namespace network_message_processor_impl
{

class UserSelfRegistrationOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UserSelfRegistrationOptionsRequestHandler(const client_server_protocol::UserSelfRegistrationOptionsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::UserSelfRegistrationOptionsRequest m_request;
};

} // namespace network_message_processor_impl
