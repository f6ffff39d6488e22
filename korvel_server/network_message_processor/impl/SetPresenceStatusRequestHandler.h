#pragma once

// Stores the status the user chose for all its sessions; the presence manager announces the result
// a turn later. A status number outside the table is refused and changes nothing.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetPresenceStatusRequest.h>

namespace network_message_processor_impl
{

class SetPresenceStatusRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetPresenceStatusRequestHandler(const client_server_protocol::SetPresenceStatusRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetPresenceStatusRequest m_request;
};

} // namespace network_message_processor_impl
