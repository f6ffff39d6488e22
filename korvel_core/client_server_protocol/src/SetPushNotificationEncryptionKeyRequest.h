#pragma once

// A client hands the AES-256 key for its session's push payloads. The message checks no length;
// request processing refuses any key that is not exactly 32 bytes. The key is a secret: shown by
// its size, and a wrong list is logged by its shape.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetPushNotificationEncryptionKeyRequest(F) \
    F(QByteArray, encryptionKey, {}, Size)
KORVEL_REQUEST_CLASS(SetPushNotificationEncryptionKeyRequest)

#define KORVEL_FIELDS_SetPushNotificationEncryptionKeyResponse(F)
KORVEL_RESPONSE_CLASS(SetPushNotificationEncryptionKeyResponse)
}
