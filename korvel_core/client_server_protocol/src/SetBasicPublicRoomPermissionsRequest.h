#pragma once

// A client stores the server-wide basic permissions of public rooms; answered by
// SetBasicPublicRoomPermissionsResponse, request id and error only. Bytes that are no permission set
// make the request null.

#include <persistent_data_entities/RoomPermissions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetBasicPublicRoomPermissionsRequest(F)         \
    F(RoomPermissions, basicPublicRoomPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetBasicPublicRoomPermissionsRequest)

#define KORVEL_FIELDS_SetBasicPublicRoomPermissionsResponse(F)
KORVEL_RESPONSE_CLASS(SetBasicPublicRoomPermissionsResponse)
}
