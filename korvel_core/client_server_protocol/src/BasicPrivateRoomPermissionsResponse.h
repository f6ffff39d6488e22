#pragma once

// The answer to a BasicPrivateRoomPermissionsRequest: the server-wide basic permissions of private
// rooms. No error on the wire; bytes that are no permission set make it null.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/RoomPermissions.h>

namespace client_server_protocol
{
class BasicPrivateRoomPermissionsResponse : public Response
{
public:
    // All Inherited.
    BasicPrivateRoomPermissionsResponse();
    BasicPrivateRoomPermissionsResponse(int requestId, const RoomPermissions& basicPrivateRoomPermissions);
    // All Inherited; the error stays in memory, it is never written.
    BasicPrivateRoomPermissionsResponse(int requestId, const ResponseError& error);

    const RoomPermissions& basicPrivateRoomPermissions() const { return m_basicPrivateRoomPermissions; }

    static BasicPrivateRoomPermissionsResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    RoomPermissions m_basicPrivateRoomPermissions;
};

KORVEL_NETWORK_MESSAGE_CLASS(BasicPrivateRoomPermissionsResponse)
}
