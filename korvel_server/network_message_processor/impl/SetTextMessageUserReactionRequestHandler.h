#pragma once

// Sets, replaces or (with an empty text) removes the requester's reaction to a message; only the
// last-modified time is stamped, and the message is rewritten also when nothing changed.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetTextMessageUserReactionRequest.h>

namespace network_message_processor_impl
{

class SetTextMessageUserReactionRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetTextMessageUserReactionRequestHandler(
        const client_server_protocol::SetTextMessageUserReactionRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetTextMessageUserReactionRequest m_request;
};

} // namespace network_message_processor_impl
