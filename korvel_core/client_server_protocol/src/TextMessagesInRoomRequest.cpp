/*
 * Reads and writes the argument list of a history request and renders the request as debug text.
 * The position of each element is the contract between fromArgs and toArgs: a field moved in one
 * must move in the other.
 */
#include "TextMessagesInRoomRequest.h"

namespace client_server_protocol
{
TextMessagesInRoomRequest TextMessagesInRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    qint64 parentTextMessageId = 0;
    qint64 boundaryTextMessageId = 0;
    qint32 maxTextMessagesLimit = 0;
    bool isNext = false;
    // The chain stops at the first element that does not read, and the values read before it are
    // dropped with the null request. Ranges are not checked here: a zero or negative limit passes
    // through as it came.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &parentTextMessageId)
        || !args.read(3, &boundaryTextMessageId) || !args.read(4, &maxTextMessagesLimit) || !args.read(5, &isNext)) {
        logWrongArgs(NetworkMessageType::TextMessagesInRoomRequest, args);
        return TextMessagesInRoomRequest();
    }
    return TextMessagesInRoomRequest(requestId, roomId, parentTextMessageId, boundaryTextMessageId,
                                     maxTextMessagesLimit, isNext ? Next : Previous);
}

ArgList TextMessagesInRoomRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_parentTextMessageId);
    args.append(m_boundaryTextMessageId);
    args.append(m_maxTextMessagesLimit);
    // Next goes out as true and Previous as false, the inverse of the choice fromArgs makes when
    // it builds the request.
    args.append(m_direction == Next);
    return args;
}

QString TextMessagesInRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_roomId", m_roomId);
    builder.add("m_parentTextMessageId", m_parentTextMessageId);
    builder.add("m_boundaryTextMessageId", m_boundaryTextMessageId);
    builder.add("m_maxTextMessagesLimit", m_maxTextMessagesLimit);
    builder.add("m_direction", m_direction == Next ? "Next" : "Previous");
    return builder.toString();
}
}
