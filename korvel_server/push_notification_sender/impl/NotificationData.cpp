/*
 * Holds the pieces the APNs and FCM clients share, so both platforms carry the same fields in the
 * same text forms. Call data comes in two shapes, bare ids to be encrypted and prefixed fields to
 * be sent readable. The other functions turn values into JSON-ready text, serialise bodies and log
 * TLS errors.
 */
#include "NotificationData.h"

#include <push_notification_sender/CallPushNotification.h>

#include <qtaux_network/AesCrypt.h>
#include <qtaux_network/SslErrorUtil.h>

#include <QJsonDocument>
#include <QNetworkReply>
#include <QUuid>

namespace push_notification_sender_impl
{
QString encryptNotificationData(const QJsonObject& object, const QByteArray& key)
{
    AesCrypt crypt;
    // Base64 is pure ASCII, so the sealed bytes fit in a JSON string unchanged. Both clients call
    // this only with a non-empty key.
    const QByteArray sealed = crypt.encrypt(QJsonDocument(object).toJson(QJsonDocument::Compact), key);
    return QString::fromLatin1(sealed.toBase64());
}

QString idText(qint64 id)
{
    // Decimal text keeps all digits of a 64-bit id; JSON readers that use doubles round above
    // 2^53.
    return QString::number(id);
}

QString serverIdText(const QByteArray& serverId)
{
    // Two lower-case hex digits per byte, so a 16-byte id gives 32 characters.
    return QString::fromLatin1(serverId.toHex());
}

QString callIdText(const QByteArray& callId)
{
    // A size other than 16 bytes gives the null UUID, written as all zeros, instead of a failure.
    const QUuid uuid = callId.size() == 16 ? QUuid::fromRfc4122(callId) : QUuid();
    return uuid.toString(QUuid::WithoutBraces);
}

QJsonObject callIds(const CallPushNotification& notification)
{
    return QJsonObject{
        {QStringLiteral("serverId"), serverIdText(notification.serverId)},
        {QStringLiteral("callId"), callIdText(notification.callId)},
        {QStringLiteral("callerUserId"), idText(notification.callerUserId)},
        {QStringLiteral("calleeUserId"), idText(notification.calleeUserId)},
        {QStringLiteral("roomId"), idText(notification.roomId)},
    };
}

QJsonObject callKitFields(const CallPushNotification& notification)
{
    QJsonObject fields{
        {QStringLiteral("callkit.messageType"), QStringLiteral("incoming-call")},
        {QStringLiteral("callkit.serverId"), serverIdText(notification.serverId)},
        {QStringLiteral("callkit.callId"), callIdText(notification.callId)},
        {QStringLiteral("callkit.callerUserId"), idText(notification.callerUserId)},
        {QStringLiteral("callkit.calleeUserId"), idText(notification.calleeUserId)},
        {QStringLiteral("callkit.roomId"), idText(notification.roomId)},
    };
    if (!notification.callerUserName.isEmpty())
        fields.insert(QStringLiteral("callkit.callerUserName"), notification.callerUserName);
    return fields;
}

QByteArray indentedJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void logSslErrorsOf(QNetworkReply* reply)
{
    // This only logs: ignoreSslErrors is not called, so the request still fails. With the reply as
    // context the connection ends when the reply is destroyed.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [](const QList<QSslError>& errors) {
        qCritical().noquote() << SslErrorUtil::toString(errors);
    });
}
}
