#pragma once

// The stored mail server options; the response blanks the password.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SmtpServerOptionsRequest.h>

namespace network_message_processor_impl
{

class SmtpServerOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SmtpServerOptionsRequestHandler(const client_server_protocol::SmtpServerOptionsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SmtpServerOptionsRequest m_request;
};

} // namespace network_message_processor_impl
