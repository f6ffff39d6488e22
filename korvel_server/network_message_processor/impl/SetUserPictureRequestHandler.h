#pragma once

// Stores a user's picture as sent, or removes it when the data is empty.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetUserPictureRequest.h>

namespace network_message_processor_impl
{

class SetUserPictureRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserPictureRequestHandler(const client_server_protocol::SetUserPictureRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetUserPictureRequest m_request;
};

} // namespace network_message_processor_impl
