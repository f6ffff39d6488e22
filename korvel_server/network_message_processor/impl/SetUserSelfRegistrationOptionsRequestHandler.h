/*
 * Declares a handler that keeps one request and answers it in handle().
 */
#pragma once

// Stores the self-registration options.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetUserSelfRegistrationOptionsRequest.h>

namespace network_message_processor_impl
{

class SetUserSelfRegistrationOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserSelfRegistrationOptionsRequestHandler(const client_server_protocol::SetUserSelfRegistrationOptionsRequest& request) : m_request(request) {}

    // The response is allocated with new and no pointer to it is kept, so the caller has to take
    // it over.
    client_server_protocol::Response* handle() override;

private:
    // Held by value, so it outlives the constructor's argument.
    client_server_protocol::SetUserSelfRegistrationOptionsRequest m_request;
};

} // namespace network_message_processor_impl
