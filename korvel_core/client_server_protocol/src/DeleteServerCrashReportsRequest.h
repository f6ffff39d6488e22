#pragma once

// An administrator's client has the server delete all its crash-report files;
// DeleteServerCrashReportsResponse answers, also as the error response of a refused request.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_DeleteServerCrashReportsRequest(F)
KORVEL_REQUEST_CLASS(DeleteServerCrashReportsRequest)

#define KORVEL_FIELDS_DeleteServerCrashReportsResponse(F)
KORVEL_RESPONSE_CLASS(DeleteServerCrashReportsResponse)
}
