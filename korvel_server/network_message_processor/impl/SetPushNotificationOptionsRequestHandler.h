/*
 * Declares a handler that is built around one request and answers it in handle(), which needs no
 * arguments for that reason.
 */
#pragma once

// Stores the push notification switch.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetPushNotificationOptionsRequest.h>

namespace network_message_processor_impl
{

class SetPushNotificationOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetPushNotificationOptionsRequestHandler(const client_server_protocol::SetPushNotificationOptionsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    // Held by value, so the handler does not depend on the lifetime of the caller's request.
    client_server_protocol::SetPushNotificationOptionsRequest m_request;
};

} // namespace network_message_processor_impl
