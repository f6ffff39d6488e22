#pragma once

// A client keeps its connection alive and measures the round trip; the server records the
// previous round trip among the session's ping times.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class PingRequest : public Request
{
public:
    PingRequest();
    PingRequest(int requestId, qint64 clientTimestampUtcInMillis, qint16 previousRoundTripTimeInMillis);

    qint64 clientTimestampUtcInMillis() const { return m_clientTimestampUtcInMillis; }
    qint16 previousRoundTripTimeInMillis() const { return m_previousRoundTripTimeInMillis; }

    // The round trip is read only from a list of three or more elements, and is 0 without one.
    static PingRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_clientTimestampUtcInMillis = 0;
    qint16 m_previousRoundTripTimeInMillis = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(PingRequest)
}
