/*
 * Carries four independent sets of room ids, one for each intercom activity, to and from a
 * five-element argument list. Inside the object they are sets, while the list and the debug text
 * use their values() form. All four have the same type, so only their position tells them apart,
 * and the constructor, fromArgs and toArgs must keep one order: listen, talk, watch, stream.
 */
#include "SetUserIntercomSummaryRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
SetUserIntercomSummaryRequest::SetUserIntercomSummaryRequest()
    : Request(NetworkMessageType::SetUserIntercomSummaryRequest)
{
}

SetUserIntercomSummaryRequest::SetUserIntercomSummaryRequest(int requestId, const FlatSet<qint64>& listenInRoomIds,
                                                             const FlatSet<qint64>& talkToRoomIds,
                                                             const FlatSet<qint64>& watchVideoInRoomIds,
                                                             const FlatSet<qint64>& streamVideoToRoomIds)
    : Request(NetworkMessageType::SetUserIntercomSummaryRequest, requestId)
    , m_listenInRoomIds(listenInRoomIds)
    , m_talkToRoomIds(talkToRoomIds)
    , m_watchVideoInRoomIds(watchVideoInRoomIds)
    , m_streamVideoToRoomIds(streamVideoToRoomIds)
{
}

SetUserIntercomSummaryRequest SetUserIntercomSummaryRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QList<qint64> listenInRoomIds;
    QList<qint64> talkToRoomIds;
    QList<qint64> watchVideoInRoomIds;
    QList<qint64> streamVideoToRoomIds;
    // Each list must be present, even when it is empty. Leaving one out to mean "no rooms" fails
    // the read and rejects the other three with it.
    if (!args.read(0, &requestId) || !args.read(1, &listenInRoomIds) || !args.read(2, &talkToRoomIds)
        || !args.read(3, &watchVideoInRoomIds) || !args.read(4, &streamVideoToRoomIds)) {
        logWrongArgs(NetworkMessageType::SetUserIntercomSummaryRequest, args);
        return SetUserIntercomSummaryRequest();
    }
    // Swapping two of these arguments would still compile and would silently exchange, for
    // example, the rooms listened to with those talked to.
    return SetUserIntercomSummaryRequest(requestId, FlatSet<qint64>(listenInRoomIds), FlatSet<qint64>(talkToRoomIds),
                                         FlatSet<qint64>(watchVideoInRoomIds), FlatSet<qint64>(streamVideoToRoomIds));
}

ArgList SetUserIntercomSummaryRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    // Positions 1 to 4 follow from the order of these appends and must match the indexes in
    // fromArgs.
    args.append(m_listenInRoomIds.values());
    args.append(m_talkToRoomIds.values());
    args.append(m_watchVideoInRoomIds.values());
    args.append(m_streamVideoToRoomIds.values());
    return args;
}

QString SetUserIntercomSummaryRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.appendInt64List("m_listenInRoomIds", m_listenInRoomIds.values());
    builder.appendInt64List("m_talkToRoomIds", m_talkToRoomIds.values());
    builder.appendInt64List("m_watchVideoInRoomIds", m_watchVideoInRoomIds.values());
    builder.appendInt64List("m_streamVideoToRoomIds", m_streamVideoToRoomIds.values());
    return builder.toString();
}
}
