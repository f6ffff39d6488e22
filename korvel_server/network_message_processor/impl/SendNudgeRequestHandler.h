#pragma once

// Nudges the requested users who are members of the room: a NudgeEvent to every connection of
// theirs and a nudge push to each of their sessions with a device token. Others get nothing; the
// answer has no error.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SendNudgeRequest.h>

namespace network_message_processor_impl
{

class SendNudgeRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SendNudgeRequestHandler(const client_server_protocol::SendNudgeRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SendNudgeRequest m_request;
};

} // namespace network_message_processor_impl
