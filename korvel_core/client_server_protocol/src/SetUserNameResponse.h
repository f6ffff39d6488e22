#pragma once

// The answer to a SetUserNameRequest: the request id, the error and the user the request was to
// rename.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetUserNameResponse(F) \
    F(qint64, userId, {}, Plain)
KORVEL_RESPONSE_CLASS(SetUserNameResponse)
}
