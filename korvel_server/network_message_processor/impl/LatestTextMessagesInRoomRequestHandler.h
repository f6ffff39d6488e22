#pragma once

// The newest messages of a room above a given id, at most the limit, with their attachments.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/LatestTextMessagesInRoomRequest.h>

namespace network_message_processor_impl
{

class LatestTextMessagesInRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit LatestTextMessagesInRoomRequestHandler(const client_server_protocol::LatestTextMessagesInRoomRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::LatestTextMessagesInRoomRequest m_request;
};

} // namespace network_message_processor_impl
