#pragma once

// A client stores the personal permissions of one member in one room; answered by
// SetPersonalRoomPermissionsResponse, request id and error only. The user comes before the room on
// the wire, the room before the user in the debug text. Bytes that are no permissions make the
// request wrong.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/RoomPermissions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetPersonalRoomPermissionsRequest(F) \
    F(qint64, userId, 0, Plain)                            \
    F(qint64, roomId, 0, Plain)                            \
    F(RoomPermissions, personalRoomPermissions, {}, CheckedRecord)
KORVEL_REQUEST_CLASS(SetPersonalRoomPermissionsRequest)

#define KORVEL_FIELDS_SetPersonalRoomPermissionsResponse(F)
KORVEL_RESPONSE_CLASS(SetPersonalRoomPermissionsResponse)
}
