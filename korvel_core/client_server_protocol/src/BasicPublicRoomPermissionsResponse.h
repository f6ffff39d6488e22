#pragma once

// The answer to a BasicPublicRoomPermissionsRequest: the server-wide basic permissions of public
// rooms; bytes that are no permission set make it null. No error on the wire; the error-response
// form keeps its error in memory for the debug text only.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/RoomPermissions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_BasicPublicRoomPermissionsResponse(F) \
    F(RoomPermissions, basicPublicRoomPermissions, {}, CheckedRecord)
KORVEL_RESULT_RESPONSE_CLASS(BasicPublicRoomPermissionsResponse)
}
