#pragma once

// Records which users may control the requester session's shared screen in a room; the session's
// keeper tells the users concerned. No error in every case; a vanished session changes nothing.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetRemoteControlEnabledRequest.h>

namespace network_message_processor_impl
{

class SetRemoteControlEnabledRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetRemoteControlEnabledRequestHandler(const client_server_protocol::SetRemoteControlEnabledRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetRemoteControlEnabledRequest m_request;
};

} // namespace network_message_processor_impl
