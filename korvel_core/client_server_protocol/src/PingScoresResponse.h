#pragma once

// The ping score of each session of the users who share a room with the requester, as packed
// 12-byte records (user id, latency, jitter) with no error on the wire. The records never make a
// list wrong: a short tail is dropped. A user's sessions keep their wire order, so a round trip
// is stable. The debug text has one entry per record, named by the user's id.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PingScoresResponse(F)                   \
    F(PingScoresByUserId, pingScores, {}, PingScoreRecords)
KORVEL_RESULT_RESPONSE_CLASS(PingScoresResponse, using PingScores = PingScoresByUserId;)
}
