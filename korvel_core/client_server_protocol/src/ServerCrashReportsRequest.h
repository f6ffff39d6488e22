#pragma once

// An administrator's client asks for at most `limit` of the server's crash reports, newest first;
// answered by ServerCrashReportsResponse. The limit is not checked: 0 or less asks for none.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ServerCrashReportsRequest(F) \
    F(qint32, limit, {}, Plain)
KORVEL_REQUEST_CLASS(ServerCrashReportsRequest)
}
