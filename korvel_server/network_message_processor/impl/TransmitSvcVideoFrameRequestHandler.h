#pragma once

// Fans one camera frame out to the sessions that watch the sender: the sessions of the members of
// the rooms the sender streams to, the sender's own only with video echo, each kept only when it
// watches one of those rooms. Each receiver's quality manager cuts the frame to the layers it gets
// and skips it while 40 frames to it wait unconfirmed; the event goes to every connection of that
// session. Always answered with the server time; no storage access (this runs for every frame).

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/TransmitSvcVideoFrameRequest.h>

namespace network_message_processor_impl
{

class TransmitSvcVideoFrameRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TransmitSvcVideoFrameRequestHandler(const client_server_protocol::TransmitSvcVideoFrameRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::TransmitSvcVideoFrameRequest m_request;
};

} // namespace network_message_processor_impl
