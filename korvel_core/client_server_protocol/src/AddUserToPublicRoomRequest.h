#pragma once

// A user made a member of a public room; answered by AddUserToPublicRoomResponse, request id
// and error only.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class AddUserToPublicRoomRequest : public Request
{
public:
    AddUserToPublicRoomRequest();
    AddUserToPublicRoomRequest(int requestId, qint64 userId, qint64 roomId);

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }

    static AddUserToPublicRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
};

class AddUserToPublicRoomResponse : public ErrorOnlyResponse<AddUserToPublicRoomResponse, NetworkMessageType::AddUserToPublicRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(AddUserToPublicRoomRequest)
KORVEL_NETWORK_MESSAGE_CLASS(AddUserToPublicRoomResponse)
}
