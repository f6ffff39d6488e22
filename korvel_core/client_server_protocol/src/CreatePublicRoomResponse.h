#pragma once

// The answer to a CreatePublicRoomRequest: the id of the new public room, -1 when there is none
// (the error form). The id is required on the wire.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class CreatePublicRoomResponse : public Response
{
public:
    // The created room id -1.
    CreatePublicRoomResponse();
    CreatePublicRoomResponse(int requestId, const ResponseError& error);
    // With NoError.
    CreatePublicRoomResponse(int requestId, qint64 createdRoomId);

    qint64 createdRoomId() const { return m_createdRoomId; }

    static CreatePublicRoomResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_createdRoomId = -1;
};

KORVEL_NETWORK_MESSAGE_CLASS(CreatePublicRoomResponse)
}
