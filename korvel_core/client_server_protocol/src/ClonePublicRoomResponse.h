#pragma once

// The answer to a ClonePublicRoomRequest: the id of the new room, -1 in the error form. The id is
// required on the wire.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class ClonePublicRoomResponse : public Response
{
public:
    // The created room id -1.
    ClonePublicRoomResponse();
    ClonePublicRoomResponse(int requestId, const ResponseError& error);
    // With NoError.
    ClonePublicRoomResponse(int requestId, qint64 createdRoomId);

    qint64 createdRoomId() const { return m_createdRoomId; }

    static ClonePublicRoomResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_createdRoomId = -1;
};

KORVEL_NETWORK_MESSAGE_CLASS(ClonePublicRoomResponse)
}
