#pragma once

// Stores the requesting session's echo settings; the session signals only a real change.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetUserSessionSettingsRequest.h>

namespace network_message_processor_impl
{

class SetUserSessionSettingsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserSessionSettingsRequestHandler(const client_server_protocol::SetUserSessionSettingsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetUserSessionSettingsRequest m_request;
};

} // namespace network_message_processor_impl
