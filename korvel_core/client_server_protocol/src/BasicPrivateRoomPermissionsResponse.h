#pragma once

// The answer to a BasicPrivateRoomPermissionsRequest: the server-wide basic permissions of private
// rooms; bytes that are no permission set make it null. No error on the wire; the error-response
// form keeps its error in memory for the debug text only.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/RoomPermissions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_BasicPrivateRoomPermissionsResponse(F) \
    F(RoomPermissions, basicPrivateRoomPermissions, {}, CheckedRecord)
KORVEL_RESULT_RESPONSE_CLASS(BasicPrivateRoomPermissionsResponse)
}
