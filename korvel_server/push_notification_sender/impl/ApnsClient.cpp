/*
 * Builds APNs request bodies and posts them. Each send overload pairs a payload with a push type
 * and topic and passes them to sendRequest, which picks the endpoint, reads the current bearer
 * token and starts the POST. The call does not wait for the answer; the result arrives later in
 * onNetworkReplyFinished, where only failures are reported. The payload functions are static and
 * use nothing but the notification, so they can be checked without a network.
 */
#include "ApnsClient.h"

#include <push_notification_sender/PushNotificationSettings.h>
#include <push_notification_sender/impl/NotificationData.h>
#include <push_notification_sender/impl/PushTokenManager.h>

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUuid>

namespace push_notification_sender_impl
{
namespace
{
// Name of the dynamic property that carries the percent-encoded device token from sendRequest to
// the finished handler, which needs that form to find and mask it in the error text.
const char* const kDeviceTokenProperty = "korvelDeviceTokenSegment";

// The alert reaches APNs unencrypted, so the callers pass fixed texts as the body; mutable-content
// lets the app's notification service extension replace them before display.
QJsonObject alertAps(const QString& body, const QString& sound, const QString& category)
{
    return QJsonObject{
        {QStringLiteral("alert"), QJsonObject{{QStringLiteral("title"), QStringLiteral("Korvel")},
                                              {QStringLiteral("body"), body}}},
        {QStringLiteral("sound"), sound},
        {QStringLiteral("mutable-content"), 1},
        {QStringLiteral("category"), category},
    };
}

// A template because the text-message and nudge types are separate structs that share these member
// names. The result holds the real title and body, so it goes into a payload only after
// encryption.
template<typename Notification>
QJsonObject messageData(const Notification& notification, const QString& sound)
{
    return QJsonObject{
        {QStringLiteral("title"), notification.title},
        {QStringLiteral("body"), notification.body},
        {QStringLiteral("sound"), sound},
        {QStringLiteral("userId"), idText(notification.userId)},
        {QStringLiteral("roomId"), idText(notification.roomId)},
        {QStringLiteral("serverId"), serverIdText(notification.serverId)},
    };
}
}

ApnsClient::ApnsClient(PushTokenManager* pushTokenManager, const PushNotificationSettings& settings, QObject* parent)
    : QObject(parent)
    , m_networkAccessManager(new QNetworkAccessManager(this))
    , m_pushTokenManager(pushTokenManager)
    , m_productionEndpoint(settings.apnsProductionEndpoint)
    , m_sandboxEndpoint(settings.apnsSandboxEndpoint)
    , m_topic(settings.apnsTopic)
    , m_voIpTopic(settings.apnsTopic + QStringLiteral(".voip"))
{
    // Replies are deleted after their finished signal, so the handler must read what it needs
    // before it returns and must not keep the pointer.
    m_networkAccessManager->setAutoDeleteReplies(true);
}

QJsonObject ApnsClient::payload(const TextMessagePushNotification& notification)
{
    QJsonObject aps = alertAps(QStringLiteral("You have a new message"), QStringLiteral("default"),
                               QStringLiteral("message"));
    // The badge has to go in before aps is stored in the payload, since the payload takes a copy
    // and later changes to aps would not reach it.
    aps.insert(QStringLiteral("badge"), notification.badge);
    QJsonObject payload{{QStringLiteral("aps"), aps}};
    if (!notification.pushNotificationEncryptionKey.isEmpty())
        payload.insert(QStringLiteral("korvel.message"),
                       encryptNotificationData(messageData(notification, QStringLiteral("default")),
                                               notification.pushNotificationEncryptionKey));
    return payload;
}

QJsonObject ApnsClient::payload(const NudgePushNotification& notification)
{
    QJsonObject payload{{QStringLiteral("aps"), alertAps(QStringLiteral("Someone is calling you"),
                                                         QStringLiteral("nudge.wav"), QStringLiteral("nudge"))}};
    if (!notification.pushNotificationEncryptionKey.isEmpty())
        payload.insert(QStringLiteral("korvel.message"),
                       encryptNotificationData(messageData(notification, QStringLiteral("nudge.wav")),
                                               notification.pushNotificationEncryptionKey));
    return payload;
}

QJsonObject ApnsClient::payload(const CallPushNotification& notification)
{
    // The caller's name is not part of the encrypted form.
    if (!notification.pushNotificationEncryptionKey.isEmpty())
        return QJsonObject{{QStringLiteral("korvel.call"),
                            encryptNotificationData(callIds(notification), notification.pushNotificationEncryptionKey)}};
    // Without a key the ids travel readable, with the caller's name when it is known. Neither form
    // has an aps entry, so presenting the call is left to the app.
    return callKitFields(notification);
}

void ApnsClient::send(const TextMessagePushNotification& notification)
{
    qDebug().noquote() << "Sending push notification for iOS device...";
    sendRequest(QStringLiteral("alert"), m_topic, notification.clientDeviceToken, payload(notification),
                notification.isClientSignedByProductionCertificate);
}

void ApnsClient::send(const NudgePushNotification& notification)
{
    qDebug().noquote() << "Sending nudge push notification for iOS device...";
    sendRequest(QStringLiteral("alert"), m_topic, notification.clientDeviceToken, payload(notification),
                notification.isClientSignedByProductionCertificate);
}

void ApnsClient::send(const CallPushNotification& notification)
{
    // The voip push type and the .voip topic belong together; APNs does not accept a VoIP push on
    // the plain app topic.
    sendRequest(QStringLiteral("voip"), m_voIpTopic, notification.clientDeviceToken, payload(notification),
                notification.isClientSignedByProductionCertificate);
}

void ApnsClient::sendRequest(const QString& pushType, const QString& topic, const QString& deviceToken,
                             const QJsonObject& payload, bool isProduction)
{
    const QString base = isProduction ? m_productionEndpoint : m_sandboxEndpoint;
    // One path segment whatever the token holds: "/" and the like are percent-encoded.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(deviceToken));
    // The base is joined as text, so it must have no trailing slash. A token ab/c becomes ab%2Fc
    // and stays one segment, because tolerant parsing keeps %2F encoded.
    const QUrl url(base + QStringLiteral("/3/device/") + segment, QUrl::TolerantMode);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Asked for on every request, so a token renewed in the meantime is used from the next push
    // on.
    request.setRawHeader(QByteArrayLiteral("authorization"),
                         QByteArrayLiteral("bearer ") + m_pushTokenManager->apnsAccessToken().toUtf8());
    request.setRawHeader(QByteArrayLiteral("apns-id"), QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    request.setRawHeader(QByteArrayLiteral("apns-push-type"), pushType.toUtf8());
    // Expiration 0 makes APNs try delivery once and store nothing for later; priority 10 asks for
    // immediate delivery.
    request.setRawHeader(QByteArrayLiteral("apns-expiration"), QByteArrayLiteral("0"));
    request.setRawHeader(QByteArrayLiteral("apns-priority"), QByteArrayLiteral("10"));
    request.setRawHeader(QByteArrayLiteral("apns-topic"), topic.toUtf8());

    QNetworkReply* reply = m_networkAccessManager->post(request, indentedJson(payload));
    reply->setProperty(kDeviceTokenProperty, segment);
    logSslErrorsOf(reply);
    connect(reply, &QNetworkReply::finished, this, &ApnsClient::onNetworkReplyFinished);
}

void ApnsClient::onNetworkReplyFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply->error() == QNetworkReply::NoError)
        return;
    // Qt's error text names the URL, whose last segment is the device token: logged by its length only.
    QString errorText = reply->errorString();
    // With an empty segment replace() would insert the marker between all characters, hence the
    // check. The logged length is that of the encoded form: 6 for ab/c.
    const QString segment = reply->property(kDeviceTokenProperty).toString();
    if (!segment.isEmpty())
        errorText.replace(segment, QStringLiteral("[device token, %1 characters]").arg(segment.size()));
    qWarning().noquote().nospace() << "Unable to send push notification to iOS device. " << errorText
                                   << " ( " << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error())
                                   << " )" << "\n" << reply->readAll();
}
}
