#pragma once

// Hands each record to the client of its device's platform: FCM for Android, APNs for iOS (a call
// as a VoIP push); other client types get nothing. What the queue calls when a notification falls
// due. Main thread only.

#include <push_notification_sender/CallPushNotification.h>
#include <push_notification_sender/NudgePushNotification.h>
#include <push_notification_sender/TextMessagePushNotification.h>

#include <QObject>

class PushNotificationSettings;

namespace push_notification_sender_impl
{
class ApnsClient;
class FcmClient;
class PushTokenManager;

class PushNotificationClient : public QObject
{
public:
    PushNotificationClient(PushTokenManager* pushTokenManager, const PushNotificationSettings& settings,
                           QObject* parent);

    void send(const NudgePushNotification& notification);
    void send(const TextMessagePushNotification& notification);
    void send(const CallPushNotification& notification);

private:
    template<typename Notification>
    void dispatch(const Notification& notification);

    ApnsClient* m_apnsClient;
    FcmClient* m_fcmClient;
};
}
