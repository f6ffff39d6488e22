#pragma once

// The parsed reply of the push-token service: the APNs and FCM access tokens and its error report.
// Parses bytes from outside: any body gives a reply, never an exception. A plain copyable value;
// a default one has two null tokens, code 0 and empty details.

#include <push_notification_sender/impl/PushToken.h>
#include <push_notification_sender/impl/PushTokenServerErrorCode.h>

#include <QByteArray>

namespace push_notification_sender_impl
{
struct PushTokenServiceReply
{
    PushToken apnsToken;
    PushToken fcmToken;
    PushTokenServerErrorCode serverErrorCode = PushTokenServerErrorCode::NoError;
    QString serverErrorDetails;

    // {"tokens": {"apns": {"access_token", "expiration_time"}, "fcm": {...}},
    //  "server_error": {"code", "details"}}; other members are ignored. Invalid JSON logs
    // "Invalid json" at critical level and gives the default reply; an unknown code logs
    // "Unhandled case:" and becomes 100.
    static PushTokenServiceReply fromJson(const QByteArray& body);
};
}
