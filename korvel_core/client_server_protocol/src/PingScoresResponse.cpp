/*
 * Packs ping scores into one byte array behind the request id, and unpacks them again. The map may
 * hold several scores under one user id, one record for each. Reader and writer must agree on the
 * field order and on the record size, since nothing in the bytes marks where a record starts.
 */
#include "PingScoresResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ByteArrayUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ByteArrayReader.h>

namespace client_server_protocol
{
namespace
{
// 8 bytes of user id, 2 of latency and 2 of jitter; a change to the fields must change this too.
constexpr qint64 kRecordSize = 12;
}

PingScoresResponse::PingScoresResponse()
    : Response(NetworkMessageType::PingScoresResponse)
{
}

PingScoresResponse::PingScoresResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::PingScoresResponse, requestId, error)
{
}

PingScoresResponse::PingScoresResponse(int requestId, const PingScores& pingScores)
    : Response(NetworkMessageType::PingScoresResponse, requestId, ResponseError())
    , m_pingScores(pingScores)
{
}

PingScoresResponse PingScoresResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray bytes;
    if (!args.read(0, &requestId) || !args.read(1, &bytes)) {
        logWrongArgs(NetworkMessageType::PingScoresResponse, args);
        return PingScoresResponse();
    }
    PingScores scores;
    ByteArrayReader reader(bytes);
    // The loop condition guarantees a full record, which is why the three reads below go
    // unchecked. For 30 bytes it runs twice and leaves 6 bytes unread.
    while (reader.bytesAvailable() >= kRecordSize) {
        qint64 userId = 0;
        qint16 latency = 0;
        qint16 jitter = 0;
        reader.readInt64(&userId);
        reader.readInt16(&latency);
        reader.readInt16(&jitter);
        // After the records already under the user, so that the wire order survives.
        scores.insert(scores.upperBound(userId), userId, PingScore(latency, jitter));
    }
    return PingScoresResponse(requestId, scores);
}

ArgList PingScoresResponse::toArgs() const
{
    QByteArray bytes;
    bytes.reserve(m_pingScores.size() * kRecordSize);
    // The map is walked in key order, so records received for users 7, 3, 7 are written as 3, 7,
    // 7, with the two of user 7 in their received order.
    for (auto it = m_pingScores.cbegin(); it != m_pingScores.cend(); ++it) {
        ByteArrayUtil::appendInt64(bytes, it.key());
        ByteArrayUtil::appendInt16(bytes, it.value().latencyInMillis());
        ByteArrayUtil::appendInt16(bytes, it.value().jitterInMillis());
    }
    ArgList args;
    args.append(qint32(requestId()));
    args.append(bytes);
    return args;
}

QString PingScoresResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    for (auto it = m_pingScores.cbegin(); it != m_pingScores.cend(); ++it)
        builder.add(QString::number(it.key()), it.value().toString());
    return builder.toString();
}
}
