#pragma once

// Builders of the push notification records, one record per target session: the session's client
// type, token, signing flag and key are copied in, the texts and the server id are read here. None
// fails: a user who is not found gives "Unknown User" (or an empty caller name). Main thread only,
// as they read the engine. Request processing and the server core build them; they keep the
// namespace of request processing, where they were first written.

#include <push_notification_sender/CallPushNotification.h>
#include <push_notification_sender/NudgePushNotification.h>
#include <push_notification_sender/TextMessagePushNotification.h>

class Engine;
class TextMessage;

namespace network_message_processor_impl
{
// The body: the text made plain by its markup type (itself when that gives nothing), cut to 256
// UTF-16 units, then its mentions resolved.
TextMessagePushNotification makeTextMessagePushNotification(
    const ClientType& clientType, Engine* engine, const QString& clientDeviceToken, const TextMessage& textMessage,
    qint64 recipientUserId, bool isClientSignedByProductionCertificate, const QByteArray& pushNotificationEncryptionKey);

NudgePushNotification makeNudgePushNotification(
    const ClientType& clientType, Engine* engine, const QString& clientDeviceToken, const QByteArray& serverId,
    qint64 senderUserId, qint64 roomId, bool isClientSignedByProductionCertificate,
    const QByteArray& pushNotificationEncryptionKey);

CallPushNotification makeCallPushNotification(
    const ClientType& clientType, Engine* engine, const QString& clientDeviceToken, const QByteArray& callId,
    qint64 roomId, qint64 callerUserId, qint64 calleeUserId, bool isClientSignedByProductionCertificate,
    const QByteArray& pushNotificationEncryptionKey);

// resolveUserMentions with the user names (not the display names) the engine finds.
QString resolveUserMentions(Engine* engine, const QString& text);

// The plain body of a message text, before it is cut: what makeTextMessagePushNotification starts from.
QString pushNotificationPlainText(const TextMessage& textMessage);
}
