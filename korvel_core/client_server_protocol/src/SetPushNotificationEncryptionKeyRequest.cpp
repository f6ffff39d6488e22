/*
 * Carries an encryption key as raw bytes in a two-element list, request id first and key second.
 * fromArgs undoes what toArgs wrote and falls back to the default-constructed request when either
 * read fails, while toString describes the key without revealing it.
 */
#include "SetPushNotificationEncryptionKeyRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
SetPushNotificationEncryptionKeyRequest::SetPushNotificationEncryptionKeyRequest()
    : Request(NetworkMessageType::SetPushNotificationEncryptionKeyRequest)
{
}

SetPushNotificationEncryptionKeyRequest::SetPushNotificationEncryptionKeyRequest(int requestId,
                                                                                 const QByteArray& encryptionKey)
    : Request(NetworkMessageType::SetPushNotificationEncryptionKeyRequest, requestId)
    , m_encryptionKey(encryptionKey)
{
}

SetPushNotificationEncryptionKeyRequest SetPushNotificationEncryptionKeyRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray encryptionKey;
    if (!args.read(0, &requestId) || !args.read(1, &encryptionKey)) {
        logWrongArgs(NetworkMessageType::SetPushNotificationEncryptionKeyRequest, args);
        return SetPushNotificationEncryptionKeyRequest();
    }
    // An empty key that was read successfully still gives a request with its own id, so a caller
    // cannot take a non-null request as proof of a usable key.
    return SetPushNotificationEncryptionKeyRequest(requestId, encryptionKey);
}

ArgList SetPushNotificationEncryptionKeyRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_encryptionKey);
    return args;
}

QString SetPushNotificationEncryptionKeyRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    // A 32-byte key prints as 32. Adding m_encryptionKey itself would copy the secret to wherever
    // this text is written.
    builder.add("m_encryptionKey.size()", m_encryptionKey.length());
    return builder.toString();
}
}
