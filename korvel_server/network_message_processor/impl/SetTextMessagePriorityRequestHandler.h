#pragma once

// Sets the priority of a message and marks it read by the requester (updateTextMessageProperty).

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetTextMessagePriorityRequest.h>

namespace network_message_processor_impl
{

class SetTextMessagePriorityRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetTextMessagePriorityRequestHandler(const client_server_protocol::SetTextMessagePriorityRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetTextMessagePriorityRequest m_request;
};

} // namespace network_message_processor_impl
