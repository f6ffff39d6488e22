#pragma once

// A client hands the AES-256 key for its session's push payloads. The message checks no length;
// request processing refuses any key that is not exactly 32 bytes. The key is a secret: shown by
// its size, and a wrong list is logged by its shape.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class SetPushNotificationEncryptionKeyRequest : public Request
{
public:
    SetPushNotificationEncryptionKeyRequest();
    SetPushNotificationEncryptionKeyRequest(int requestId, const QByteArray& encryptionKey);

    const QByteArray& encryptionKey() const { return m_encryptionKey; }

    static SetPushNotificationEncryptionKeyRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_encryptionKey;
};

class SetPushNotificationEncryptionKeyResponse
    : public ErrorOnlyResponse<SetPushNotificationEncryptionKeyResponse,
                               NetworkMessageType::SetPushNotificationEncryptionKeyResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetPushNotificationEncryptionKeyRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetPushNotificationEncryptionKeyResponse)
}
