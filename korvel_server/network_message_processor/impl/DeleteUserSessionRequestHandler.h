#pragma once

// Ends a session named by its id hash, on the next turn, when it is the requester's own or the
// requester is an administrator; another user's session is refused. An unknown hash is no error.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/DeleteUserSessionRequest.h>

namespace network_message_processor_impl
{

class DeleteUserSessionRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit DeleteUserSessionRequestHandler(const client_server_protocol::DeleteUserSessionRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::DeleteUserSessionRequest m_request;
};

} // namespace network_message_processor_impl
