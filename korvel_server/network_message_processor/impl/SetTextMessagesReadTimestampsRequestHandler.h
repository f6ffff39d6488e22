#pragma once

// Records when the requester read the listed messages: at the times the client gives (a time in
// the future is now, one before the server's earliest read time is raised to it) or all now. A time
// list of another length than the ids stores nothing; the answer is a success either way.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetTextMessagesReadTimestampsRequest.h>

namespace network_message_processor_impl
{

class SetTextMessagesReadTimestampsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetTextMessagesReadTimestampsRequestHandler(const client_server_protocol::SetTextMessagesReadTimestampsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetTextMessagesReadTimestampsRequest m_request;
};

} // namespace network_message_processor_impl
