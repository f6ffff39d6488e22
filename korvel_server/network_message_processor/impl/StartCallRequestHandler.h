#pragma once

// Rings the callee through the call manager: every session of the callee gets the incoming call
// over its connection, or as a call push when it has none but a token for calls. Refused with
// "Session not found" without the caller's session, "No network connection to the callee" when
// no callee session was reached.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/StartCallRequest.h>

namespace network_message_processor_impl
{

class StartCallRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit StartCallRequestHandler(const client_server_protocol::StartCallRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::StartCallRequest m_request;
};

} // namespace network_message_processor_impl
