#pragma once

// Clears a room's threads started within a time span: answers at once and deletes 100 ms later
// from a timer owned by the server, so the answer comes first and the deletion outlives the
// handler; clients learn the outcome from the engine's event. A span that gives no range is an
// error and nothing is deleted.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/ClearChatHistoryRequest.h>

namespace network_message_processor_impl
{

class ClearChatHistoryRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ClearChatHistoryRequestHandler(const client_server_protocol::ClearChatHistoryRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::ClearChatHistoryRequest m_request;
};

} // namespace network_message_processor_impl
