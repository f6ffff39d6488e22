#pragma once

// Sets the issue status of a message and marks it read by the requester
// (updateTextMessageProperty).

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetIssueStatusRequest.h>

namespace network_message_processor_impl
{

class SetIssueStatusRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetIssueStatusRequestHandler(const client_server_protocol::SetIssueStatusRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetIssueStatusRequest m_request;
};

} // namespace network_message_processor_impl
