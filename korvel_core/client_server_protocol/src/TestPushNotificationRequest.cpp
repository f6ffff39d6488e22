/*
 * Carries a request id and a target number between an argument list and a request object. fromArgs
 * reads them at indexes 0 and 1 and toArgs appends them in that order, so the two must change
 * together. The number passes through unaltered; name turns it into text only for toString.
 */
#include "TestPushNotificationRequest.h"

namespace client_server_protocol
{
QString TestPushNotificationTarget::name(qint32 value)
{
    switch (value) {
    case SenderOnly:
        return QStringLiteral("SenderOnly");
    case AllUsers:
        return QStringLiteral("AllUsers");
    default:
        return QStringLiteral("Unknown");
    }
}

TestPushNotificationRequest::TestPushNotificationRequest()
    : Request(NetworkMessageType::TestPushNotificationRequest)
{
}

TestPushNotificationRequest::TestPushNotificationRequest(int requestId, qint32 target)
    : Request(NetworkMessageType::TestPushNotificationRequest, requestId)
    , m_target(target)
{
}

TestPushNotificationRequest TestPushNotificationRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint32 target = 0;
    // The second read is tried only when the first succeeded. The list [7, 5] gives a request with
    // target 5, which toString shows as Unknown.
    if (!args.read(0, &requestId) || !args.read(1, &target)) {
        logWrongArgs(NetworkMessageType::TestPushNotificationRequest, args);
        return TestPushNotificationRequest();
    }
    return TestPushNotificationRequest(requestId, target);
}

ArgList TestPushNotificationRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_target);
    return args;
}

QString TestPushNotificationRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("isNull", isNull());
    builder.add("requestId", requestId());
    builder.add("target", TestPushNotificationTarget::name(m_target));
    return builder.toString();
}
}
