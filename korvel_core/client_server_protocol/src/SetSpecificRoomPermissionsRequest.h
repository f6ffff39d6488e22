#pragma once

// A client stores the specific permissions of one room; answered by
// SetSpecificRoomPermissionsResponse, request id and error only.

#include <persistent_data_entities/RoomPermissions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetSpecificRoomPermissionsRequest(F)         \
    F(qint64, roomId, 0, Plain)                                    \
    F(RoomPermissions, specificRoomPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetSpecificRoomPermissionsRequest)

#define KORVEL_FIELDS_SetSpecificRoomPermissionsResponse(F)
KORVEL_RESPONSE_CLASS(SetSpecificRoomPermissionsResponse)
}
