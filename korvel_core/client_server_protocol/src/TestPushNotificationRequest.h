#pragma once

// An administrator's client has the server send a test push notification to the devices of its
// target; TestPushNotificationResponse answers once they were sent. The target is kept as the
// number that came (the server treats every value other than SenderOnly as AllUsers).

#include <client_server_protocol/src/MessageFields.h>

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

class TestPushNotificationRequest : public Request
{
public:
    TestPushNotificationRequest();
    TestPushNotificationRequest(int requestId, qint32 target);

    qint32 target() const { return m_target; }

    // Indexed; the target is not checked.
    static TestPushNotificationRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    // Labels of its own: "isNull", "requestId", "target" with the target's name.
    QString toString() const override;

private:
    qint32 m_target = TestPushNotificationTarget::SenderOnly;
};

#define KORVEL_FIELDS_TestPushNotificationResponse(F)
KORVEL_RESPONSE_CLASS(TestPushNotificationResponse)

KORVEL_NETWORK_MESSAGE_CLASS(TestPushNotificationRequest)
}
