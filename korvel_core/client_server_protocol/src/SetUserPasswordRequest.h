#pragma once

// A user or an administrator changes a password; answered by SetUserPasswordResponse. The
// passwords travel in clear and show only by their lengths.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetUserPasswordRequest(F) \
    F(qint64, userId, 0, Plain)                 \
    F(QString, currentPassword, {}, Length)     \
    F(QString, newPassword, {}, Length)
KORVEL_REQUEST_CLASS(SetUserPasswordRequest)
}
