/*
 * Holds a room, a lower bound on message ids and a limit, and converts them with the request id to
 * and from a four-element list. An unreadable list is logged and gives the null request.
 */
#include "LatestTextMessagesInRoomRequest.h"

namespace client_server_protocol
{
LatestTextMessagesInRoomRequest LatestTextMessagesInRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    qint64 greaterThanTextMessageId = 0;
    qint32 maxTextMessagesLimit = 0;
    // Only presence and type are tested here. A zero or negative limit passes through unchanged,
    // so code using the request must cope with it.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &greaterThanTextMessageId)
        || !args.read(3, &maxTextMessagesLimit)) {
        logWrongArgs(NetworkMessageType::LatestTextMessagesInRoomRequest, args);
        return LatestTextMessagesInRoomRequest();
    }
    return LatestTextMessagesInRoomRequest(requestId, roomId, greaterThanTextMessageId, maxTextMessagesLimit);
}

ArgList LatestTextMessagesInRoomRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_greaterThanTextMessageId);
    // A 32-bit value, unlike the two ids before it; widening it means changing fromArgs too.
    args.append(m_maxTextMessagesLimit);
    return args;
}

QString LatestTextMessagesInRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_roomId", m_roomId);
    builder.add("m_greaterThanTextMessageId", m_greaterThanTextMessageId);
    builder.add("m_maxTextMessagesLimit", m_maxTextMessagesLimit);
    return builder.toString();
}
}
