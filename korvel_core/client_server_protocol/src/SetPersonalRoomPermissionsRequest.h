#pragma once

// A client stores the personal permissions of one member in one room; answered by
// SetPersonalRoomPermissionsResponse, request id and error only. The user comes before the room on
// the wire, the room before the user in the debug text.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/RoomPermissions.h>

namespace client_server_protocol
{
class SetPersonalRoomPermissionsRequest : public Request
{
public:
    SetPersonalRoomPermissionsRequest();
    SetPersonalRoomPermissionsRequest(int requestId, qint64 userId, qint64 roomId, const RoomPermissions& personalRoomPermissions);

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    const RoomPermissions& personalRoomPermissions() const { return m_personalRoomPermissions; }

    static SetPersonalRoomPermissionsRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    RoomPermissions m_personalRoomPermissions;
};

#define KORVEL_FIELDS_SetPersonalRoomPermissionsResponse(F)
KORVEL_RESPONSE_CLASS(SetPersonalRoomPermissionsResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetPersonalRoomPermissionsRequest)
}
