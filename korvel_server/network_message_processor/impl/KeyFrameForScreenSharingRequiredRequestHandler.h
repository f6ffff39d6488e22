#pragma once

// Asks a screen publisher for a new key frame: the event goes to every connection of every session
// of that user. The publisher's sharing is not checked here. No error in every case.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/KeyFrameForScreenSharingRequiredRequest.h>

namespace network_message_processor_impl
{

class KeyFrameForScreenSharingRequiredRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit KeyFrameForScreenSharingRequiredRequestHandler(const client_server_protocol::KeyFrameForScreenSharingRequiredRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::KeyFrameForScreenSharingRequiredRequest m_request;
};

} // namespace network_message_processor_impl
