/*
 * Turns a token renewal request into the list [request id, user id, expiry] and back. User id and
 * expiry are both qint64, so swapping them on one side would still compile and parse, and give
 * wrong values without a log line. The expiry is passed on as it came, with no range check.
 */
#include "RenewWebApiAccessTokenRequest.h"

namespace client_server_protocol
{
RenewWebApiAccessTokenRequest::RenewWebApiAccessTokenRequest()
    : Request(NetworkMessageType::RenewWebApiAccessTokenRequest)
{
}

RenewWebApiAccessTokenRequest::RenewWebApiAccessTokenRequest(int requestId, qint64 targetUserId, qint64 expireUtcInMillis)
    : Request(NetworkMessageType::RenewWebApiAccessTokenRequest, requestId)
    , m_targetUserId(targetUserId)
    , m_expireUtcInMillis(expireUtcInMillis)
{
}

RenewWebApiAccessTokenRequest RenewWebApiAccessTokenRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 targetUserId = 0;
    qint64 expireUtcInMillis = 0;
    // All three reads must succeed before a non-null request is built, so a lost user id or expiry
    // is never passed on as 0.
    if (!args.read(0, &requestId) || !args.read(1, &targetUserId) || !args.read(2, &expireUtcInMillis)) {
        logWrongArgs(NetworkMessageType::RenewWebApiAccessTokenRequest, args);
        return RenewWebApiAccessTokenRequest();
    }
    return RenewWebApiAccessTokenRequest(requestId, targetUserId, expireUtcInMillis);
}

ArgList RenewWebApiAccessTokenRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_targetUserId);
    args.append(m_expireUtcInMillis);
    return args;
}

QString RenewWebApiAccessTokenRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    // With the id in the text, a logged request can be matched with its response, whose text has
    // m_requestId.
    builder.add("requestId()", requestId());
    builder.add("m_targetUserId", m_targetUserId);
    builder.add("m_expireUtcInMillis", m_expireUtcInMillis);
    return builder.toString();
}
}
