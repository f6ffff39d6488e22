#pragma once

// An administrator's client asks for at most `limit` of the server's crash reports, newest first;
// answered by ServerCrashReportsResponse. The limit is not checked: 0 or less asks for none.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class ServerCrashReportsRequest
    : public RequestWithValue<ServerCrashReportsRequest, NetworkMessageType::ServerCrashReportsRequest, qint32,
                              "m_limit">
{
public:
    using RequestWithValue::RequestWithValue;

    qint32 limit() const { return value(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(ServerCrashReportsRequest)
}
