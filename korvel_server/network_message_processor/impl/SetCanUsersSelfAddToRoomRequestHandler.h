#pragma once

// Switches the room's canUserSelfAddToThisRoom; an unknown room is an error, the value it already
// has changes nothing (setRoomOption).

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetCanUsersSelfAddToRoomRequest.h>

namespace network_message_processor_impl
{

class SetCanUsersSelfAddToRoomRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetCanUsersSelfAddToRoomRequestHandler(
        const client_server_protocol::SetCanUsersSelfAddToRoomRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetCanUsersSelfAddToRoomRequest m_request;
};

} // namespace network_message_processor_impl
