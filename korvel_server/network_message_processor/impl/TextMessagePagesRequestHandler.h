#pragma once

// A room's message list cut into checksummed pages: the id to last-modified map is read here, the
// pages are cut and hashed on the global thread pool.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/TextMessagePagesRequest.h>

namespace network_message_processor_impl
{

class TextMessagePagesRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TextMessagePagesRequestHandler(const client_server_protocol::TextMessagePagesRequest& request) : m_request(request) {}

    void start() override;

private:
    client_server_protocol::TextMessagePagesRequest m_request;
};

} // namespace network_message_processor_impl
