/*
 * The request supplies only the id that the reply repeats; the options come from the server's
 * properties when handle() runs.
 */
#pragma once

// The stored push notification switch.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/PushNotificationOptionsRequest.h>

namespace network_message_processor_impl
{

class PushNotificationOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit PushNotificationOptionsRequestHandler(const client_server_protocol::PushNotificationOptionsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    // The handler's own copy, so handle() does not depend on how long the caller's request lives.
    client_server_protocol::PushNotificationOptionsRequest m_request;
};

} // namespace network_message_processor_impl
