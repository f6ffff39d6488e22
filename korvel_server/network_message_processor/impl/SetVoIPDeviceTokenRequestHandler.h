#pragma once

// Stores the VoIP device token in the requester's session (a change signal only when it differs).
// No error in every case; a vanished session changes nothing.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetVoIPDeviceTokenRequest.h>

namespace network_message_processor_impl
{

class SetVoIPDeviceTokenRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetVoIPDeviceTokenRequestHandler(const client_server_protocol::SetVoIPDeviceTokenRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetVoIPDeviceTokenRequest m_request;
};

} // namespace network_message_processor_impl
