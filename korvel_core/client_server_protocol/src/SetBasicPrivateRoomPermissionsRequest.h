#pragma once

// A client stores the server-wide basic permissions of private rooms; answered by
// SetBasicPrivateRoomPermissionsResponse, request id and error only. Bytes that are no permission set
// make the request null.

#include <client_server_protocol/src/MessageShapes.h>

#include <persistent_data_entities/RoomPermissions.h>

namespace client_server_protocol
{
class SetBasicPrivateRoomPermissionsRequest : public Request
{
public:
    SetBasicPrivateRoomPermissionsRequest();
    SetBasicPrivateRoomPermissionsRequest(int requestId, const RoomPermissions& basicPrivateRoomPermissions);

    const RoomPermissions& basicPrivateRoomPermissions() const { return m_basicPrivateRoomPermissions; }

    static SetBasicPrivateRoomPermissionsRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    RoomPermissions m_basicPrivateRoomPermissions;
};

class SetBasicPrivateRoomPermissionsResponse : public ErrorOnlyResponse<SetBasicPrivateRoomPermissionsResponse, NetworkMessageType::SetBasicPrivateRoomPermissionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetBasicPrivateRoomPermissionsRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetBasicPrivateRoomPermissionsResponse)
}
