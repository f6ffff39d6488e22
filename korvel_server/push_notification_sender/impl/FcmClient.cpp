/*
 * Builds FCM messages and posts them to one fixed URL. Each send overload wraps the result of its
 * static make function in a message object and hands it to sendRequest, which adds the current
 * bearer token; the reply is handled later and only failures are logged. The encryption key
 * decides the shape: text messages and nudges switch between a system-drawn notification and
 * encrypted data, while calls are data in both cases.
 */
#include "FcmClient.h"

#include <push_notification_sender/PushNotificationSettings.h>
#include <push_notification_sender/impl/NotificationData.h>
#include <push_notification_sender/impl/PushTokenManager.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace push_notification_sender_impl
{
namespace
{
// Shared by reference and built on first use; code that adds fields must work on a copy, as
// message() does.
const QJsonObject& highPriority()
{
    static const QJsonObject object{{QStringLiteral("priority"), QStringLiteral("high")}};
    return object;
}

// Serves text messages and nudges, whose structs share the members used here. plainBody is used
// only without a key, and the real title and body leave only in encrypted form.
template<typename Notification>
QJsonObject message(const Notification& notification, const QString& plainBody, const QString& sound,
                    const QString& channel)
{
    if (notification.pushNotificationEncryptionKey.isEmpty()) {
        QJsonObject android = highPriority();
        android.insert(QStringLiteral("notification"),
                       QJsonObject{{QStringLiteral("title"), QStringLiteral("Korvel")},
                                   {QStringLiteral("body"), plainBody},
                                   {QStringLiteral("sound"), sound},
                                   {QStringLiteral("channel_id"), channel}});
        return QJsonObject{{QStringLiteral("token"), notification.clientDeviceToken},
                           {QStringLiteral("android"), android}};
    }
    // This form has no notification entry, so Android draws nothing by itself: sound and channel
    // travel inside the encrypted data for the app to apply when it shows the message.
    const QJsonObject data{
        {QStringLiteral("serverId"), serverIdText(notification.serverId)},
        {QStringLiteral("userId"), idText(notification.userId)},
        {QStringLiteral("roomId"), idText(notification.roomId)},
        {QStringLiteral("title"), notification.title},
        {QStringLiteral("body"), notification.body},
        {QStringLiteral("sound"), sound},
        {QStringLiteral("channel_id"), channel},
    };
    return QJsonObject{
        {QStringLiteral("token"), notification.clientDeviceToken},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("korvel.message"),
                      encryptNotificationData(data, notification.pushNotificationEncryptionKey)}}},
        {QStringLiteral("android"), highPriority()},
    };
}
}

// The URL is composed once, so later changes to the settings object have no effect. A project id
// of demo gives the path /v1/projects/demo/messages:send.
FcmClient::FcmClient(PushTokenManager* pushTokenManager, const PushNotificationSettings& settings, QObject* parent)
    : QObject(parent)
    , m_networkAccessManager(new QNetworkAccessManager(this))
    , m_pushTokenManager(pushTokenManager)
    , m_sendUrl(QStringLiteral("https://") + settings.fcmHost + QStringLiteral("/v1/projects/") + settings.fcmProjectId
                    + QStringLiteral("/messages:send"),
                QUrl::TolerantMode)
{
    // Frees each reply after its finished signal; without it replies would pile up under the
    // manager until this client is destroyed.
    m_networkAccessManager->setAutoDeleteReplies(true);
}

QJsonObject FcmClient::makeTextMessageMessage(const TextMessagePushNotification& notification)
{
    return message(notification, QStringLiteral("You have a new message"), QStringLiteral("default"),
                   QStringLiteral("default"));
}

QJsonObject FcmClient::makeNudgeMessage(const NudgePushNotification& notification)
{
    return message(notification, QStringLiteral("Someone is calling you"), QStringLiteral("nudge.wav"),
                   QStringLiteral("nudge"));
}

QJsonObject FcmClient::makeCallMessage(const CallPushNotification& notification)
{
    QJsonObject data;
    if (!notification.pushNotificationEncryptionKey.isEmpty()) {
        // Unlike the APNs form, the encrypted call here includes the caller's name; an empty name
        // is left out rather than sent as an empty string.
        QJsonObject call = callIds(notification);
        if (!notification.callerUserName.isEmpty())
            call.insert(QStringLiteral("callerUserName"), notification.callerUserName);
        data.insert(QStringLiteral("korvel.call"), encryptNotificationData(call, notification.pushNotificationEncryptionKey));
    } else {
        // FCM data values have to be strings, which holds here because callKitFields turns each id
        // into text.
        data = callKitFields(notification);
    }
    return QJsonObject{{QStringLiteral("token"), notification.clientDeviceToken},
                       {QStringLiteral("data"), data},
                       {QStringLiteral("android"), highPriority()}};
}

void FcmClient::send(const NudgePushNotification& notification)
{
    sendRequest(QJsonObject{{QStringLiteral("message"), makeNudgeMessage(notification)}});
}

void FcmClient::send(const TextMessagePushNotification& notification)
{
    sendRequest(QJsonObject{{QStringLiteral("message"), makeTextMessageMessage(notification)}});
}

void FcmClient::send(const CallPushNotification& notification)
{
    sendRequest(QJsonObject{{QStringLiteral("message"), makeCallMessage(notification)}});
}

void FcmClient::sendRequest(const QJsonObject& requestObject)
{
    QNetworkRequest request(m_sendUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; UTF-8"));
    // Taken from the token manager at send time and not stored here, so this client needs no
    // notice when the token changes.
    request.setRawHeader(QByteArrayLiteral("Authorization"),
                         QByteArrayLiteral("Bearer ") + m_pushTokenManager->fcmAccessToken().toUtf8());
    QNetworkReply* reply = m_networkAccessManager->post(request, indentedJson(requestObject));
    logSslErrorsOf(reply);
    connect(reply, &QNetworkReply::finished, this, &FcmClient::onNetworkReplyFinished);
}

void FcmClient::onNetworkReplyFinished()
{
    // sender() is set only while the reply's signal runs this slot; a direct call would get null
    // and return.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply->error() == QNetworkReply::NoError)
        return;
    qWarning().noquote() << "Cannot send push notification to Android device:" << reply->errorString() << ";"
                         << reply->readAll();
}
}
