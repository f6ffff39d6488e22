/*
 * Pairs message ids with read times by position, in two parallel lists. fromArgs enforces that
 * pairing before it builds a request; the debug text gives only the list sizes.
 */
#include "SetTextMessagesReadTimestampsRequest.h"

#include <QDebug>

namespace client_server_protocol
{
SetTextMessagesReadTimestampsRequest SetTextMessagesReadTimestampsRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QList<qint64> textMessageIds;
    QList<qint64> readTimestamps;
    // The times are read from any list of three or more elements; with two, readTimestamps stays
    // empty.
    if (!args.read(0, &requestId) || !args.read(1, &textMessageIds)
        || (args.count() >= 3 && !args.read(2, &readTimestamps))) {
        logWrongArgs(NetworkMessageType::SetTextMessagesReadTimestampsRequest, args);
        return SetTextMessagesReadTimestampsRequest();
    }
    // Ids [5, 6] with times [100] fail, as 1 is neither 0 nor 2. Ids [5, 6] with no times pass.
    // Code that walks both lists by index depends on this check.
    if (!readTimestamps.isEmpty() && readTimestamps.size() != textMessageIds.size()) {
        qCritical() << "Wrong readTimestamps size";
        return SetTextMessagesReadTimestampsRequest();
    }
    return SetTextMessagesReadTimestampsRequest(requestId, textMessageIds, readTimestamps);
}

ArgList SetTextMessagesReadTimestampsRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_textMessageIds);
    args.append(m_readTimestamps);
    return args;
}

QString SetTextMessagesReadTimestampsRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_textMessageIds.size()", m_textMessageIds.size());
    builder.add("m_readTimestamps.size()", m_readTimestamps.size());
    return builder.toString();
}
}
