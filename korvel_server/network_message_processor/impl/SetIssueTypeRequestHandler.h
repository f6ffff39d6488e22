#pragma once

// Sets the issue type of a message and marks it read by the requester (updateTextMessageProperty).

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetIssueTypeRequest.h>

namespace network_message_processor_impl
{

class SetIssueTypeRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetIssueTypeRequestHandler(const client_server_protocol::SetIssueTypeRequest& request) : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetIssueTypeRequest m_request;
};

} // namespace network_message_processor_impl
