#pragma once

// The answer to a CreatePrivateRoomRequest: the id of the private room, -1 when there is none
// (the error form). A list without the id is valid and reads as -1.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class CreatePrivateRoomResponse : public Response
{
public:
    // The created room id -1.
    CreatePrivateRoomResponse();
    CreatePrivateRoomResponse(int requestId, const ResponseError& error);
    // With NoError.
    CreatePrivateRoomResponse(int requestId, qint64 createdRoomId);

    qint64 createdRoomId() const { return m_createdRoomId; }

    static CreatePrivateRoomResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_createdRoomId = -1;
};

KORVEL_NETWORK_MESSAGE_CLASS(CreatePrivateRoomResponse)
}
