#pragma once

// Moves an attachment to a state its uploader reports. Clients may set only the client-side states
// (1, 5, 7, 8, 9): the server-side check alone decides 12 to 15, so an upload cannot mark itself
// verified. An attachment in its final state 15 keeps it.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/UpdateAttachmentStateRequest.h>

namespace network_message_processor_impl
{

class UpdateAttachmentStateRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UpdateAttachmentStateRequestHandler(const client_server_protocol::UpdateAttachmentStateRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::UpdateAttachmentStateRequest m_request;
};

} // namespace network_message_processor_impl
