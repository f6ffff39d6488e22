#pragma once

// Relays one screen-sharing frame to every connection of every member of the room, built once;
// the sender's own session gets it only with screen echo on. No error in every case.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SendScreenVideoFrameRequest.h>

namespace network_message_processor_impl
{

class SendScreenVideoFrameRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SendScreenVideoFrameRequestHandler(const client_server_protocol::SendScreenVideoFrameRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SendScreenVideoFrameRequest m_request;
};

} // namespace network_message_processor_impl
