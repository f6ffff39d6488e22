#pragma once

// At most five users whose names hold the phrase, best match first, without password hashes and,
// unless the requester may see them, without other users' personal details.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SearchUserRequest.h>

namespace network_message_processor_impl
{

class SearchUserRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SearchUserRequestHandler(const client_server_protocol::SearchUserRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SearchUserRequest m_request;
};

} // namespace network_message_processor_impl
