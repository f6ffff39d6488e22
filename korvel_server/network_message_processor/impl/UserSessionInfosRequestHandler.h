#pragma once

// The live sessions of a user (the requester's own, or any user's for an administrator, as the
// permission check decided), newest first, as their public information.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/UserSessionInfosRequest.h>

namespace network_message_processor_impl
{

class UserSessionInfosRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UserSessionInfosRequestHandler(const client_server_protocol::UserSessionInfosRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::UserSessionInfosRequest m_request;
};

} // namespace network_message_processor_impl
