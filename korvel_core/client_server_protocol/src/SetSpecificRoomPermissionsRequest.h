#pragma once

// A client stores the specific permissions of one room; answered by
// SetSpecificRoomPermissionsResponse, request id and error only.

#include <client_server_protocol/src/MessageShapes.h>

#include <persistent_data_entities/RoomPermissions.h>

namespace client_server_protocol
{
class SetSpecificRoomPermissionsRequest : public Request
{
public:
    SetSpecificRoomPermissionsRequest();
    SetSpecificRoomPermissionsRequest(int requestId, qint64 roomId, const RoomPermissions& specificRoomPermissions);

    qint64 roomId() const { return m_roomId; }
    const RoomPermissions& specificRoomPermissions() const { return m_specificRoomPermissions; }

    static SetSpecificRoomPermissionsRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    RoomPermissions m_specificRoomPermissions;
};

class SetSpecificRoomPermissionsResponse : public ErrorOnlyResponse<SetSpecificRoomPermissionsResponse, NetworkMessageType::SetSpecificRoomPermissionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetSpecificRoomPermissionsRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetSpecificRoomPermissionsResponse)
}
