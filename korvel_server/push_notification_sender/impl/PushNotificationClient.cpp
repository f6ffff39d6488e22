/*
 * Routes a notification by its client type: three public overloads funnel into one template, whose
 * call to send then picks the platform client's overload for the same record type.
 */
#include "PushNotificationClient.h"

#include <push_notification_sender/impl/ApnsClient.h>
#include <push_notification_sender/impl/FcmClient.h>

namespace push_notification_sender_impl
{
PushNotificationClient::PushNotificationClient(PushTokenManager* pushTokenManager,
                                               const PushNotificationSettings& settings, QObject* parent)
    : QObject(parent)
    , m_apnsClient(new ApnsClient(pushTokenManager, settings, this))
    , m_fcmClient(new FcmClient(pushTokenManager, settings, this))
{
}

// Defined here rather than in the header because the three send overloads below are its only
// callers. A client type other than Android or iOS is dropped without a log line.
template<typename Notification>
void PushNotificationClient::dispatch(const Notification& notification)
{
    switch (notification.clientType.value()) {
    case ClientType::Android:
        m_fcmClient->send(notification);
        break;
    case ClientType::iOS:
        m_apnsClient->send(notification);
        break;
    default:
        break;
    }
}

void PushNotificationClient::send(const NudgePushNotification& notification)
{
    dispatch(notification);
}

void PushNotificationClient::send(const TextMessagePushNotification& notification)
{
    dispatch(notification);
}

void PushNotificationClient::send(const CallPushNotification& notification)
{
    dispatch(notification);
}
}
