#pragma once

// Sends a test notification at once, without the delay queue, to every session with a device
// token: the requester's own, or everyone's. Answered whatever number went out.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/TestPushNotificationRequest.h>

namespace network_message_processor_impl
{

class TestPushNotificationRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TestPushNotificationRequestHandler(const client_server_protocol::TestPushNotificationRequest& request)
        : m_request(request)
    {
    }

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::TestPushNotificationRequest m_request;
};

} // namespace network_message_processor_impl
