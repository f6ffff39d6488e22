#pragma once

// The push service behind PushNotificationSender: the gate on the stored options, then the delay
// queue or the client dispatcher. Main thread only.

#include <push_notification_sender/PushNotificationSender.h>

namespace push_notification_sender_impl
{
class PushNotificationClient;
class PushTokenManager;
class TextMessagePushNotificationQueue;

class PushNotificationSenderImpl : public PushNotificationSender
{
    Q_OBJECT

public:
    // Creates the token manager (which connects to the engine first and asks for tokens on the next
    // turn), the client and the queue, in this order, as children.
    PushNotificationSenderImpl(Engine* engine, const PushNotificationSettings& settings, QObject* parent);

    void sendCallPushNotification(const CallPushNotification& notification) override;
    void enqueueTextMessagePushNotification(const TextMessagePushNotification& notification) override;
    void sendTextMessagePushNotification(const TextMessagePushNotification& notification) override;
    void sendNudgePushNotification(const NudgePushNotification& notification) override;

private:
    // Read afresh each time, so an administrator's change applies to the next notification.
    bool isEnabled() const;

    Engine* m_engine;
    PushTokenManager* m_pushTokenManager;
    PushNotificationClient* m_pushNotificationClient;
    TextMessagePushNotificationQueue* m_textMessagePushNotificationQueue;
};
}
