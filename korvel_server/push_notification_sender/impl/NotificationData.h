#pragma once

// The forms push payloads are written in, shared by the APNs and FCM clients. Stateless; any thread.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

struct CallPushNotification;

class QNetworkReply;

namespace push_notification_sender_impl
{
// Base64 (standard alphabet, padded) of a random 16-byte IV followed by the AES-256-CTR cipher
// text of the object as compact UTF-8 JSON, under the 32-byte key. Another key size logs
// "Invalid crypt key size." at critical level and gives an empty text.
QString encryptNotificationData(const QJsonObject& object, const QByteArray& key);

// A 64-bit id as decimal text.
QString idText(qint64 id);
// The server id as lowercase hexadecimal.
QString serverIdText(const QByteArray& serverId);
// The 16 bytes as an RFC 4122 UUID, 36 characters without braces; the nil UUID for any other length.
QString callIdText(const QByteArray& callId);

// A call's server, call, caller, callee and room ids, as the encrypted call data carries them.
QJsonObject callIds(const CallPushNotification& notification);
// The plain "callkit." fields of an incoming call; the caller's name only when known.
QJsonObject callKitFields(const CallPushNotification& notification);

// Four spaces per level, the members of every object in ascending key order, UTF-8.
QByteArray indentedJson(const QJsonObject& object);

// The TLS errors of a push request, at critical level; they are never ignored, so the request
// then fails and its finished handler logs it too.
void logSslErrorsOf(QNetworkReply* reply);
}
