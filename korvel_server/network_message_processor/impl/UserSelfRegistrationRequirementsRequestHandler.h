#pragma once

// Whether users may register themselves, and whether they must prove an e-mail address. No session.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/UserSelfRegistrationRequirementsRequest.h>

namespace network_message_processor_impl
{

class UserSelfRegistrationRequirementsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UserSelfRegistrationRequirementsRequestHandler(const client_server_protocol::UserSelfRegistrationRequirementsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::UserSelfRegistrationRequirementsRequest m_request;
};

} // namespace network_message_processor_impl
