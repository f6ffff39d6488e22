#pragma once

// Ends (cancels, declines or hangs up) a call for the requester's session; the call manager tells
// the other side. No error in every case.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/EndCallRequest.h>

namespace network_message_processor_impl
{

class EndCallRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit EndCallRequestHandler(const client_server_protocol::EndCallRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::EndCallRequest m_request;
};

} // namespace network_message_processor_impl
