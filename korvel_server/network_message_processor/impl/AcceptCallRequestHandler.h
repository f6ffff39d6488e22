#pragma once

// Accepts a ringing call for the requester's session; the caller hears of it and the user's other
// sessions stop ringing (AnsweredElsewhere). Refused with "Network connection to the caller was
// lost" when the call is unknown or the caller was not told; a vanished session answers no error.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/AcceptCallRequest.h>

namespace network_message_processor_impl
{

class AcceptCallRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AcceptCallRequestHandler(const client_server_protocol::AcceptCallRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::AcceptCallRequest m_request;
};

} // namespace network_message_processor_impl
