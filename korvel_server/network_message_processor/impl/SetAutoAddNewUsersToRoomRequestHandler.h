#pragma once

// Switches the room's autoAddNewUsersToThisRoom; an unknown room is an error, the value it already
// has changes nothing (setRoomOption).

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetAutoAddNewUsersToRoomRequest.h>

namespace network_message_processor_impl
{

class SetAutoAddNewUsersToRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetAutoAddNewUsersToRoomRequestHandler(
        const client_server_protocol::SetAutoAddNewUsersToRoomRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetAutoAddNewUsersToRoomRequest m_request;
};

} // namespace network_message_processor_impl
