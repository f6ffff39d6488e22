#pragma once

// The answer to a ForceUserToChangeItsPasswordRequest: the user and the temporary password now set
// for it, in clear, for the administrator who asked; the debug text shows only its length. An
// error answer still carries the user id, with an empty password.

#include <client_server_protocol/src/Response.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ForceUserToChangeItsPasswordResponse(F) \
    F(qint64, userId, 0, Plain)                               \
    F(QString, newTemporaryPassword, {}, Length)
KORVEL_RESPONSE_CLASS(ForceUserToChangeItsPasswordResponse)
}
