#pragma once

// The presences of the asked users the requester may see: everyone for an administrator, else
// those who share a room with it; an empty list asks for all of them.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/PresenceStatusesRequest.h>

namespace network_message_processor_impl
{

class PresenceStatusesRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit PresenceStatusesRequestHandler(const client_server_protocol::PresenceStatusesRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::PresenceStatusesRequest m_request;
};

} // namespace network_message_processor_impl
