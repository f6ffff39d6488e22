#pragma once

// The recent ping round trips of each session of the users who share a room with the requester:
// (Int64 user id, Int16List times) pairs after the request id, to the end of the list, with no error
// on the wire. A pair that does not read is taken as it reads (key 0, no times) and the message
// stays valid. A user's sessions keep their wire order, so a round trip is stable.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/PingTimes.h>

namespace client_server_protocol
{
class PingTimesResponse : public Response
{
public:
    PingTimesResponse();
    // No times; the error stays in memory, it is never written.
    PingTimesResponse(int requestId, const ResponseError& error);
    PingTimesResponse(int requestId, const PingTimes& pingTimes);

    const PingTimes& pingTimes() const { return m_pingTimes; }

    static PingTimesResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    PingTimes m_pingTimes;
};

KORVEL_NETWORK_MESSAGE_CLASS(PingTimesResponse)
}
