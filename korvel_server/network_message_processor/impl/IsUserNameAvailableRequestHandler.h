#pragma once

// Whether a name is acceptable and no user has exactly that name. No session.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/IsUserNameAvailableRequest.h>

namespace network_message_processor_impl
{

class IsUserNameAvailableRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit IsUserNameAvailableRequestHandler(const client_server_protocol::IsUserNameAvailableRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::IsUserNameAvailableRequest m_request;
};

} // namespace network_message_processor_impl
