#pragma once

// An administrator resets a user's password to a temporary one that the user must change;
// answered by ForceUserToChangeItsPasswordResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ForceUserToChangeItsPasswordRequest(F) \
    F(qint64, userId, 0, Plain)
KORVEL_REQUEST_CLASS(ForceUserToChangeItsPasswordRequest)
}
