#pragma once

// A client stores the server-wide basic permissions of public rooms; answered by
// SetBasicPublicRoomPermissionsResponse, request id and error only. Bytes that are no permission set
// make the request null.

#include <client_server_protocol/src/MessageShapes.h>

#include <persistent_data_entities/RoomPermissions.h>

namespace client_server_protocol
{
class SetBasicPublicRoomPermissionsRequest : public Request
{
public:
    SetBasicPublicRoomPermissionsRequest();
    SetBasicPublicRoomPermissionsRequest(int requestId, const RoomPermissions& basicPublicRoomPermissions);

    const RoomPermissions& basicPublicRoomPermissions() const { return m_basicPublicRoomPermissions; }

    static SetBasicPublicRoomPermissionsRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    RoomPermissions m_basicPublicRoomPermissions;
};

class SetBasicPublicRoomPermissionsResponse : public ErrorOnlyResponse<SetBasicPublicRoomPermissionsResponse, NetworkMessageType::SetBasicPublicRoomPermissionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetBasicPublicRoomPermissionsRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetBasicPublicRoomPermissionsResponse)
}
