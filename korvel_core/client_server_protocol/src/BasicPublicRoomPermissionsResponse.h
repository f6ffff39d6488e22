#pragma once

// The answer to a BasicPublicRoomPermissionsRequest: the server-wide basic permissions of public
// rooms. No error on the wire; bytes that are no permission set make it null.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/RoomPermissions.h>

namespace client_server_protocol
{
class BasicPublicRoomPermissionsResponse : public Response
{
public:
    // All Inherited.
    BasicPublicRoomPermissionsResponse();
    BasicPublicRoomPermissionsResponse(int requestId, const RoomPermissions& basicPublicRoomPermissions);
    // All Inherited; the error stays in memory, it is never written.
    BasicPublicRoomPermissionsResponse(int requestId, const ResponseError& error);

    const RoomPermissions& basicPublicRoomPermissions() const { return m_basicPublicRoomPermissions; }

    static BasicPublicRoomPermissionsResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    RoomPermissions m_basicPublicRoomPermissions;
};

KORVEL_NETWORK_MESSAGE_CLASS(BasicPublicRoomPermissionsResponse)
}
