#pragma once

// A client asks for the intercom summaries of the users who share a room with its user; answered
// by UserIntercomSummariesResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserIntercomSummariesRequest(F)
KORVEL_REQUEST_CLASS(UserIntercomSummariesRequest)
}
