#pragma once

// Makes a new public room with the members of another and the same membership properties, the
// requester (when a member) as moderator; type, options, permissions and messages are not copied.
// A room the engine did not create (one without members) is an error.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/ClonePublicRoomRequest.h>

namespace network_message_processor_impl
{

class ClonePublicRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ClonePublicRoomRequestHandler(const client_server_protocol::ClonePublicRoomRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::ClonePublicRoomRequest m_request;
};

} // namespace network_message_processor_impl
