#pragma once

// An administrator grants or takes away the administrator role; answered by
// SetUserAdminRoleResponse, request id and error only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetUserAdminRoleRequest(F) \
    F(qint64, userId, 0, Plain)                  \
    F(bool, isAdmin, false, Plain)
KORVEL_REQUEST_CLASS(SetUserAdminRoleRequest)

#define KORVEL_FIELDS_SetUserAdminRoleResponse(F)
KORVEL_RESPONSE_CLASS(SetUserAdminRoleResponse)
}
