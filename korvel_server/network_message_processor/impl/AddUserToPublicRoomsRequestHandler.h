#pragma once

// Makes a user an ordinary member of several rooms and reports only the memberships it actually
// created: one that existed, or that the engine refused, is left out. Whether the user and rooms
// qualify was decided by the permission check.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/AddUserToPublicRoomsRequest.h>

namespace network_message_processor_impl
{

class AddUserToPublicRoomsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AddUserToPublicRoomsRequestHandler(const client_server_protocol::AddUserToPublicRoomsRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::AddUserToPublicRoomsRequest m_request;
};

} // namespace network_message_processor_impl
