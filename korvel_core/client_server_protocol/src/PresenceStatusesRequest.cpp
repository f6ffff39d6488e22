/*
 * Carries a set of user ids whose presence is wanted. Parsing uses a reader that keeps its own
 * position, so the order of the read calls is the wire order.
 */
#include "PresenceStatusesRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
PresenceStatusesRequest::PresenceStatusesRequest()
    : Request(NetworkMessageType::PresenceStatusesRequest)
{
}

PresenceStatusesRequest::PresenceStatusesRequest(int requestId, const FlatSet<qint64>& userIds)
    : Request(NetworkMessageType::PresenceStatusesRequest, requestId)
    , m_userIds(userIds)
{
}

PresenceStatusesRequest PresenceStatusesRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    QList<qint64> userIds;
    // Without this test a list holding just the request id would count as an error. A second
    // element of another type still does.
    if (reader.hasNext())
        userIds = reader.readInt64List();
    // One check covers both reads; the values are not used before it.
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::PresenceStatusesRequest, args);
        return PresenceStatusesRequest();
    }
    // The set sorts and removes duplicates: 9, 3, 9 becomes 3, 9.
    return PresenceStatusesRequest(requestId, FlatSet<qint64>(userIds));
}

ArgList PresenceStatusesRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userIds.values());
    return args;
}

QString PresenceStatusesRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.appendInt64List("m_userIds", m_userIds.values());
    return builder.toString();
}
}
