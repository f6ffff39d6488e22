#pragma once

// Delivers notifications to Android devices through the FCM HTTP v1 send operation, one POST per
// notification with the FCM bearer token: a visible notification with fixed texts when the
// session has no key, else a data-only message with the encrypted content. Outcomes are only
// logged; TLS is verified. Main thread only.

#include <push_notification_sender/CallPushNotification.h>
#include <push_notification_sender/NudgePushNotification.h>
#include <push_notification_sender/TextMessagePushNotification.h>

#include <QJsonObject>
#include <QObject>
#include <QUrl>

class PushNotificationSettings;
class QNetworkAccessManager;

namespace push_notification_sender_impl
{
class PushTokenManager;

class FcmClient : public QObject
{
public:
    FcmClient(PushTokenManager* pushTokenManager, const PushNotificationSettings& settings, QObject* parent);

    void send(const NudgePushNotification& notification);
    void send(const TextMessagePushNotification& notification);
    void send(const CallPushNotification& notification);

    // The "message" objects, as sent.
    static QJsonObject makeTextMessageMessage(const TextMessagePushNotification& notification);
    static QJsonObject makeNudgeMessage(const NudgePushNotification& notification);
    static QJsonObject makeCallMessage(const CallPushNotification& notification);

private:
    void sendRequest(const QJsonObject& requestObject);
    void onNetworkReplyFinished();

    QNetworkAccessManager* m_networkAccessManager;
    PushTokenManager* m_pushTokenManager;
    QUrl m_sendUrl;
};
}
