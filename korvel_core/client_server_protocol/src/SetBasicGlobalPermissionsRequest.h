#pragma once

// A client stores the server-wide basic global permissions; answered by
// SetBasicGlobalPermissionsResponse, request id and error only. The set also reads in its older
// two-Bool form; bytes of neither form make the request null.

#include <persistent_data_entities/GlobalPermissions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetBasicGlobalPermissionsRequest(F)           \
    F(GlobalPermissions, basicGlobalPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetBasicGlobalPermissionsRequest)

#define KORVEL_FIELDS_SetBasicGlobalPermissionsResponse(F)
KORVEL_RESPONSE_CLASS(SetBasicGlobalPermissionsResponse)
}
