#pragma once

// Delivers notifications to iOS devices through APNs over HTTP/2, one POST per notification with
// the APNs bearer token: a visible alert with fixed texts for new messages and nudges, a VoIP push
// for calls, and with the session's key the real content as encrypted data only the app can read.
// The production or sandbox endpoint follows the device's signing flag. Outcomes are only logged;
// TLS is verified. Main thread only.

#include <push_notification_sender/CallPushNotification.h>
#include <push_notification_sender/NudgePushNotification.h>
#include <push_notification_sender/TextMessagePushNotification.h>

#include <QJsonObject>
#include <QObject>

class PushNotificationSettings;
class QNetworkAccessManager;

namespace push_notification_sender_impl
{
class PushTokenManager;

class ApnsClient : public QObject
{
public:
    ApnsClient(PushTokenManager* pushTokenManager, const PushNotificationSettings& settings, QObject* parent);

    void send(const TextMessagePushNotification& notification);
    void send(const NudgePushNotification& notification);
    // The VoIP push.
    void send(const CallPushNotification& notification);

    // The request bodies, as sent.
    static QJsonObject payload(const TextMessagePushNotification& notification);
    static QJsonObject payload(const NudgePushNotification& notification);
    static QJsonObject payload(const CallPushNotification& notification);

private:
    void sendRequest(const QString& pushType, const QString& topic, const QString& deviceToken,
                     const QJsonObject& payload, bool isProduction);
    void onNetworkReplyFinished();

    QNetworkAccessManager* m_networkAccessManager;
    PushTokenManager* m_pushTokenManager;
    QString m_productionEndpoint;
    QString m_sandboxEndpoint;
    QString m_topic;
    QString m_voIpTopic;
};
}
