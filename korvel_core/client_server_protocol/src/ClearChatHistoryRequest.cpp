/*
 * Carries either an age or an explicit range over the wire and resolves it to one range of
 * creation times on demand. The list has five elements in both cases: request id, room id, age,
 * then the two bounds. fromArgs lets the age decide which form is meant. An age is resolved only
 * when the range is asked for, so two calls on the same request can give different ends.
 */
#include "ClearChatHistoryRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

#include <QDateTime>
#include <QDebug>

namespace client_server_protocol
{
TimeRange ClearChatHistoryRequest::toLocalTimeTopLevelTextMessageCreatedTimeRange() const
{
    if (isNull())
        return TimeRange();
    // Only -1 means "no age". An age of 0 is a real one and gives a range that ends at the current
    // time.
    const bool hasAge = m_olderThanMillis != -1;
    const bool hasRange = !m_topLevelTextMessageCreatedTimeRange.isNull();
    if (!hasAge && !hasRange) {
        qCritical() << "No source of truth";
        return TimeRange();
    }
    if (hasAge && hasRange) {
        qCritical() << "Two different sources of truth";
        return TimeRange();
    }
    if (hasRange)
        return m_topLevelTextMessageCreatedTimeRange;
    // With the clock at 1,700,000,000,000 and an age of 86,400,000 (one day), the range is 0 ..
    // 1,699,913,600,000.
    return TimeRange(0, QDateTime::currentMSecsSinceEpoch() - m_olderThanMillis);
}

ClearChatHistoryRequest ClearChatHistoryRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint64 roomId = reader.readInt64();
    const qint64 olderThanMillis = reader.readInt64();
    const qint64 from = reader.readInt64();
    const qint64 to = reader.readInt64();
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::ClearChatHistoryRequest, args);
        return ClearChatHistoryRequest();
    }
    // Both bounds have been read by now, so they must be present and well typed even when an age
    // makes them irrelevant.
    if (olderThanMillis == -1)
        return ClearChatHistoryRequest(requestId, roomId, -1, TimeRange(from, to));
    return ClearChatHistoryRequest(requestId, roomId, olderThanMillis, TimeRange());
}

ArgList ClearChatHistoryRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_olderThanMillis);
    // The bounds are written for a null range too, because fromArgs reads five elements whichever
    // form is used.
    args.append(m_topLevelTextMessageCreatedTimeRange.fromUtcMillis());
    args.append(m_topLevelTextMessageCreatedTimeRange.toUtcMillis());
    return args;
}

QString ClearChatHistoryRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_topLevelTextMessageCreatedTimeRange.toString()", m_topLevelTextMessageCreatedTimeRange.toString());
    return builder.toString();
}
}
