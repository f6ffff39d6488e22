#pragma once

// The server's mobile push service: takes ready-made notification records and delivers each to
// the phone it names, through APNs for iOS and FCM for Android, with the access tokens it fetches
// from the push-token service. Delivery is fire-and-forget: no caller learns the outcome; failures
// are logged and never retried.
//
// Every operation first reads the stored push notification options (enabled when none are stored)
// and does nothing while they are off; a text-message notification already queued is still sent.
// Main thread only; the records are copied.

#include <push_notification_sender/CallPushNotification.h>
#include <push_notification_sender/NudgePushNotification.h>
#include <push_notification_sender/PushNotificationSettings.h>
#include <push_notification_sender/TextMessagePushNotification.h>

#include <QObject>

class Engine;

class PushNotificationSender : public QObject
{
    Q_OBJECT

public:
    explicit PushNotificationSender(QObject* parent);

    // The service with the settings of the engine's storage folder (push_notifications.ini), a
    // child of parent. Makes the server id file when it is missing.
    static PushNotificationSender* create(Engine* engine, QObject* parent);
    // The same with the given settings: tests point the addresses at loopback and shorten the intervals.
    static PushNotificationSender* create(Engine* engine, const PushNotificationSettings& settings, QObject* parent);

    // At once: a VoIP push on iOS, a data message on Android.
    virtual void sendCallPushNotification(const CallPushNotification& notification) = 0;
    // After the delay (5000 ms by default), unless the recipient reads the message, or it or its
    // room is deleted, meanwhile.
    virtual void enqueueTextMessagePushNotification(const TextMessagePushNotification& notification) = 0;
    // At once, without the delay (the test notification).
    virtual void sendTextMessagePushNotification(const TextMessagePushNotification& notification) = 0;
    virtual void sendNudgePushNotification(const NudgePushNotification& notification) = 0;
};
