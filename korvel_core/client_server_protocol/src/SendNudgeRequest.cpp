/*
 * Parses, writes and prints a nudge for chosen users of a room. The ids are a set in memory but a
 * plain list on the wire, after request id and room id.
 */
#include "SendNudgeRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
SendNudgeRequest SendNudgeRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint64 roomId = reader.readInt64();
    const QList<qint64> userIds = reader.readInt64List();
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::SendNudgeRequest, args);
        return SendNudgeRequest();
    }
    // The set is built only from a list that was read whole; ids 7, 3, 7 become 3, 7, and toArgs
    // then writes those two.
    return SendNudgeRequest(requestId, roomId, FlatSet<qint64>(userIds));
}

ArgList SendNudgeRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_userIds.values());
    return args;
}

QString SendNudgeRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_roomId", m_roomId);
    builder.appendInt64List("m_userIds", m_userIds.values());
    return builder.toString();
}
}
