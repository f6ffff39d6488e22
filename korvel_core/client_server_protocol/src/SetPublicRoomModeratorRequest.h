#pragma once

// A member of a public room made its moderator, or relieved of the role; answered by
// SetPublicRoomModeratorResponse, request id and error only.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SetPublicRoomModeratorRequest : public Request
{
public:
    SetPublicRoomModeratorRequest();
    SetPublicRoomModeratorRequest(int requestId, qint64 roomId, qint64 targetUserId, bool isModerator);

    qint64 roomId() const { return m_roomId; }
    qint64 targetUserId() const { return m_targetUserId; }
    bool isModerator() const { return m_isModerator; }

    static SetPublicRoomModeratorRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_targetUserId = 0;
    bool m_isModerator = false;
};

class SetPublicRoomModeratorResponse : public ErrorOnlyResponse<SetPublicRoomModeratorResponse, NetworkMessageType::SetPublicRoomModeratorResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetPublicRoomModeratorRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetPublicRoomModeratorResponse)
}
