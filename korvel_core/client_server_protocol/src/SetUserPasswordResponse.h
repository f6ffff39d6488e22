#pragma once

// The answer to a SetUserPasswordRequest: the request id, the error and the user the request was to
// change the password of.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetUserPasswordResponse(F) \
    F(qint64, userId, {}, Plain)
KORVEL_RESPONSE_CLASS(SetUserPasswordResponse)
}
