#pragma once

// A diagnostic request: the server simulates a crash so that its crash reporting can be exercised;
// request processing lets only administrators send it. Its parser never fails: a missing or
// mistyped request id reads as 0, a missing or mistyped thread type as 0.
// The thread type 0 crashes in the thread that handles the request, 1 in a worker thread started
// for it; any other value crashes nothing.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SimulateServerCrashRequest(F) F(qint8, crashThreadType, 0, Plain)
KORVEL_REQUEST_CLASS(SimulateServerCrashRequest)

#define KORVEL_FIELDS_SimulateServerCrashResponse(F)
KORVEL_RESPONSE_CLASS(SimulateServerCrashResponse)
}
