#pragma once

// A diagnostic request: the server simulates a crash so that its crash reporting can be exercised;
// request processing lets only administrators send it. Its parser never fails: a missing or
// mistyped request id reads as 0, a missing or mistyped thread type as 0.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
class SimulateServerCrashRequest : public Request
{
public:
    SimulateServerCrashRequest();
    // 0: in the thread that handles the request; 1: in a worker thread started for it; any other
    // value: no crash.
    SimulateServerCrashRequest(int requestId, qint8 crashThreadType);

    qint8 crashThreadType() const { return m_crashThreadType; }

    static SimulateServerCrashRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint8 m_crashThreadType = 0;
};

#define KORVEL_FIELDS_SimulateServerCrashResponse(F)
KORVEL_RESPONSE_CLASS(SimulateServerCrashResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SimulateServerCrashRequest)
}
