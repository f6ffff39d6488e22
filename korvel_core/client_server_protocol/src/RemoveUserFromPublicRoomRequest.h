#pragma once

// A user removed from a public room; answered by RemoveUserFromPublicRoomResponse, request id
// and error only.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class RemoveUserFromPublicRoomRequest : public Request
{
public:
    RemoveUserFromPublicRoomRequest();
    RemoveUserFromPublicRoomRequest(int requestId, qint64 userId, qint64 roomId);

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }

    static RemoveUserFromPublicRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
};

class RemoveUserFromPublicRoomResponse : public ErrorOnlyResponse<RemoveUserFromPublicRoomResponse, NetworkMessageType::RemoveUserFromPublicRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(RemoveUserFromPublicRoomRequest)
KORVEL_NETWORK_MESSAGE_CLASS(RemoveUserFromPublicRoomResponse)
}
