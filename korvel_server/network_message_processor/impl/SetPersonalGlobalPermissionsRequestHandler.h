#pragma once

// Replaces a user's personal global permissions; every other property, the password hash, the
// status and the administrator flag stay.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetPersonalGlobalPermissionsRequest.h>

namespace network_message_processor_impl
{

class SetPersonalGlobalPermissionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetPersonalGlobalPermissionsRequestHandler(
        const client_server_protocol::SetPersonalGlobalPermissionsRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetPersonalGlobalPermissionsRequest m_request;
};

} // namespace network_message_processor_impl
