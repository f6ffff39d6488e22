/*
 * Moves lists of ping times, keyed by user id, to and from a flat argument list. The pairs have no
 * count in front, so the length of the list alone tells where they end.
 */
#include "PingTimesResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
PingTimesResponse::PingTimesResponse()
    : Response(NetworkMessageType::PingTimesResponse)
{
}

PingTimesResponse::PingTimesResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::PingTimesResponse, requestId, error)
{
}

PingTimesResponse::PingTimesResponse(int requestId, const PingTimes& pingTimes)
    : Response(NetworkMessageType::PingTimesResponse, requestId, ResponseError())
    , m_pingTimes(pingTimes)
{
}

PingTimesResponse PingTimesResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    // Only an unreadable request id rejects the message; the pairs below cannot.
    if (!args.read(0, &requestId)) {
        logWrongArgs(NetworkMessageType::PingTimesResponse, args);
        return PingTimesResponse();
    }
    PingTimes pingTimes;
    // Pairs start at 1, 3, 5 and so on. With four elements the second pass has a user id at 3 and
    // nothing at 4, so that user is inserted with no times.
    for (qint64 index = 1; index < args.count(); index += 2) {
        qint64 userId = 0;
        QList<qint16> times;
        if (!args.read(index, &userId))
            userId = 0;
        if (!args.read(index + 1, &times))
            times.clear();
        pingTimes.insert(userId, times);
    }
    return PingTimesResponse(requestId, pingTimes);
}

ArgList PingTimesResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    const PingTimes::Map& map = m_pingTimes.timesByUserId();
    // A user with several sessions gives one pair for each, repeating the id.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        args.append(it.key());
        args.append(it.value());
    }
    return args;
}

QString PingTimesResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_pingTimes.toString()", m_pingTimes.toString());
    return builder.toString();
}
}
