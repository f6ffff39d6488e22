#pragma once

// A client stores the personal global permissions of one user; answered by
// SetPersonalGlobalPermissionsResponse, request id and error only. The set also reads in its older
// two-Bool form.

#include <persistent_data_entities/GlobalPermissions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetPersonalGlobalPermissionsRequest(F)           \
    F(qint64, userId, 0, Plain)                                        \
    F(GlobalPermissions, personalGlobalPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetPersonalGlobalPermissionsRequest)

#define KORVEL_FIELDS_SetPersonalGlobalPermissionsResponse(F)
KORVEL_RESPONSE_CLASS(SetPersonalGlobalPermissionsResponse)
}
