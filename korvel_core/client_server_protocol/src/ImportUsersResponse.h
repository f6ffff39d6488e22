#pragma once

// The answer to an ImportUsersRequest, sent after the import has run: request id and error only.
// Entries that the import skipped are logged on the server, not reported here.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ImportUsersResponse(F)
KORVEL_RESPONSE_CLASS(ImportUsersResponse)
}
