#pragma once

// Whether a verification code was issued for exactly this name and address; the code stays
// usable. No session.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/CheckEmailAddressVerificationCodeRequest.h>

namespace network_message_processor_impl
{

class CheckEmailAddressVerificationCodeRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit CheckEmailAddressVerificationCodeRequestHandler(const client_server_protocol::CheckEmailAddressVerificationCodeRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::CheckEmailAddressVerificationCodeRequest m_request;
};

} // namespace network_message_processor_impl
