#pragma once

// Whether the asked user name is valid and still free; the answer to IsUserNameAvailableRequest.
// No error on the wire: a parsed one holds NoError, and the error-response form keeps its error in
// memory for the debug text only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_IsUserNameAvailableResponse(F) \
    F(bool, isUserNameAvailable, false, Plain)
KORVEL_RESULT_RESPONSE_CLASS(IsUserNameAvailableResponse)
}
