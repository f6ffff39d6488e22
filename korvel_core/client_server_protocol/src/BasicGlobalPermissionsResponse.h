#pragma once

// The answer to a BasicGlobalPermissionsRequest: the server-wide basic global permissions. The set
// also reads in its older two-Bool form; bytes of neither form make it null. No error on the wire;
// the error-response form keeps its error in memory for the debug text only.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/GlobalPermissions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_BasicGlobalPermissionsResponse(F) \
    F(GlobalPermissions, basicGlobalPermissions, {}, CheckedRecord)
KORVEL_RESULT_RESPONSE_CLASS(BasicGlobalPermissionsResponse)
}
