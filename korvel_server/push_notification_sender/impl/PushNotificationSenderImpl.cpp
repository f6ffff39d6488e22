/*
 * Checks the stored options on each call and then passes the notification on. Calls, nudges and
 * direct text messages go straight to the client, while enqueued text messages wait in the queue,
 * which later hands them to that same client. The token manager is shared with the client and
 * takes no part in the passing on.
 */
#include "PushNotificationSenderImpl.h"

#include <push_notification_sender/impl/PushNotificationClient.h>
#include <push_notification_sender/impl/PushTokenManager.h>
#include <push_notification_sender/impl/TextMessagePushNotificationQueue.h>

#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

#include <persistent_data_entities/PushNotificationOptions.h>

namespace push_notification_sender_impl
{
// The client takes the token manager and the queue takes the client, so the members must stay
// declared in this order.
PushNotificationSenderImpl::PushNotificationSenderImpl(Engine* engine, const PushNotificationSettings& settings,
                                                       QObject* parent)
    : PushNotificationSender(parent)
    , m_engine(engine)
    , m_pushTokenManager(new PushTokenManager(engine, settings, this))
    , m_pushNotificationClient(new PushNotificationClient(m_pushTokenManager, settings, this))
    , m_textMessagePushNotificationQueue(
          new TextMessagePushNotificationQueue(engine, m_pushNotificationClient, settings, this))
{
}

bool PushNotificationSenderImpl::isEnabled() const
{
    return m_engine->serverPropertyEngine()->pushNotificationOptions().isPushNotificationsEnabled();
}

void PushNotificationSenderImpl::sendCallPushNotification(const CallPushNotification& notification)
{
    if (isEnabled())
        m_pushNotificationClient->send(notification);
}

// The options are checked on entry only; the queue does not ask again when the delay has run out.
void PushNotificationSenderImpl::enqueueTextMessagePushNotification(const TextMessagePushNotification& notification)
{
    if (isEnabled())
        m_textMessagePushNotificationQueue->enqueue(notification);
}

void PushNotificationSenderImpl::sendTextMessagePushNotification(const TextMessagePushNotification& notification)
{
    if (isEnabled())
        m_pushNotificationClient->send(notification);
}

void PushNotificationSenderImpl::sendNudgePushNotification(const NudgePushNotification& notification)
{
    if (isEnabled())
        m_pushNotificationClient->send(notification);
}
}

#include "moc_PushNotificationSenderImpl.cpp"
