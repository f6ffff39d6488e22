#pragma once

// How a self-registration ended; the answer to UserSelfRegistrationRequest. No error on the wire:
// a parsed one holds NoError, and the error-response form keeps its error in memory for the debug
// text only. An unknown outcome number gives UnspecifiedError in a valid message.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/UserSelfRegistrationError.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSelfRegistrationResponse(F)                             \
    F(UserSelfRegistrationError, userSelfRegistrationError, {}, Enum<qint8>)
KORVEL_RESULT_RESPONSE_CLASS(UserSelfRegistrationResponse)
}
