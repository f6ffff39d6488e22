#pragma once

// Switches the room's canUserSelfRemoveFromThisRoom; an unknown room is an error, the value it
// already has changes nothing (setRoomOption).

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetCanUsersSelfRemoveFromRoomRequest.h>

namespace network_message_processor_impl
{

class SetCanUsersSelfRemoveFromRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetCanUsersSelfRemoveFromRoomRequestHandler(
        const client_server_protocol::SetCanUsersSelfRemoveFromRoomRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetCanUsersSelfRemoveFromRoomRequest m_request;
};

} // namespace network_message_processor_impl
