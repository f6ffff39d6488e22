#pragma once

// The ping score of each session of the users who share a room with the requester, as packed
// 12-byte records (user id, latency, jitter) with no error on the wire. The records never make a
// list wrong: a short tail is dropped. A user's sessions keep their wire order, so a round trip
// is stable.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/PingScore.h>

#include <QMultiMap>

namespace client_server_protocol
{
class PingScoresResponse : public Response
{
public:
    using PingScores = QMultiMap<qint64, PingScore>;

    PingScoresResponse();
    // No scores; the error stays in memory, it is never written.
    PingScoresResponse(int requestId, const ResponseError& error);
    PingScoresResponse(int requestId, const PingScores& pingScores);

    const PingScores& pingScores() const { return m_pingScores; }

    static PingScoresResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    PingScores m_pingScores;
};

KORVEL_NETWORK_MESSAGE_CLASS(PingScoresResponse)
}
