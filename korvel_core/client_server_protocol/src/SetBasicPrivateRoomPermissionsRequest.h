#pragma once

// A client stores the server-wide basic permissions of private rooms; answered by
// SetBasicPrivateRoomPermissionsResponse, request id and error only. Bytes that are no permission set
// make the request null.

#include <persistent_data_entities/RoomPermissions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetBasicPrivateRoomPermissionsRequest(F)         \
    F(RoomPermissions, basicPrivateRoomPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetBasicPrivateRoomPermissionsRequest)

#define KORVEL_FIELDS_SetBasicPrivateRoomPermissionsResponse(F)
KORVEL_RESPONSE_CLASS(SetBasicPrivateRoomPermissionsResponse)
}
