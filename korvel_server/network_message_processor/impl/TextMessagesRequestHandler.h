#pragma once

// The asked messages that exist in rooms the requester belongs to; the others are left out.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/TextMessagesRequest.h>

namespace network_message_processor_impl
{

class TextMessagesRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TextMessagesRequestHandler(const client_server_protocol::TextMessagesRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::TextMessagesRequest m_request;
};

} // namespace network_message_processor_impl
