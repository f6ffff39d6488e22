#pragma once

// A client asks for the recent ping times of the sessions of the users who share a room with its
// user, at most m_maxPingTimesCount per session; answered by PingTimesResponse.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class PingTimesRequest : public Request
{
public:
    PingTimesRequest();
    PingTimesRequest(int requestId, qint32 maxPingTimesCount);

    qint32 maxPingTimesCount() const { return m_maxPingTimesCount; }

    static PingTimesRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint32 m_maxPingTimesCount = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(PingTimesRequest)
}
