#pragma once

// An administrator's client has the server send a test push notification to the devices of its
// target; TestPushNotificationResponse answers once they were sent. The target is kept as the
// number that came, unchecked (the server treats every value other than SenderOnly as AllUsers).
// The debug text has labels of its own: "isNull", "requestId", "target" with the target's name.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

namespace client_server_protocol
{
class TestPushNotificationTarget
{
public:
    enum Value : qint32
    {
        SenderOnly = 0,
        AllUsers = 1,
    };

    // "SenderOnly", "AllUsers", or "Unknown" for any other number.
    static QString name(qint32 value);
};

#define KORVEL_FIELDS_TestPushNotificationRequest(F) \
    F(qint32, target, TestPushNotificationTarget::SenderOnly, Labelled<"target">::Of<NamedBy<&TestPushNotificationTarget::name>>)
KORVEL_REQUEST_CLASS(TestPushNotificationRequest)

#define KORVEL_FIELDS_TestPushNotificationResponse(F)
KORVEL_RESPONSE_CLASS(TestPushNotificationResponse)
}
