#pragma once

// The server delivers no broadcast text messages: every request is refused, so no client takes the
// request for done.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/BroadcastTextMessageRequest.h>

namespace network_message_processor_impl
{

class BroadcastTextMessageRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit BroadcastTextMessageRequestHandler(const client_server_protocol::BroadcastTextMessageRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::BroadcastTextMessageRequest m_request;
};

} // namespace network_message_processor_impl
