#pragma once

// Stores the push notification encryption key in the requester's session (a change signal only
// when it differs). No error in every case; a vanished session changes nothing.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetPushNotificationEncryptionKeyRequest.h>

namespace network_message_processor_impl
{

class SetPushNotificationEncryptionKeyRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetPushNotificationEncryptionKeyRequestHandler(const client_server_protocol::SetPushNotificationEncryptionKeyRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetPushNotificationEncryptionKeyRequest m_request;
};

} // namespace network_message_processor_impl
