#pragma once

// Stores the mail server options as sent, except that a blank password keeps the stored one
// (clients never see it, so they send it blank unless it changes).

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetSmtpServerOptionsRequest.h>

namespace network_message_processor_impl
{

class SetSmtpServerOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetSmtpServerOptionsRequestHandler(const client_server_protocol::SetSmtpServerOptionsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetSmtpServerOptionsRequest m_request;
};

} // namespace network_message_processor_impl
