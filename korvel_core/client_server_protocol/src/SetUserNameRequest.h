#pragma once

// An administrator renames a user account; answered by SetUserNameResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetUserNameRequest(F) \
    F(qint64, userId, 0, Plain)             \
    F(QString, userName, {}, Plain)
KORVEL_REQUEST_CLASS(SetUserNameRequest)
}
