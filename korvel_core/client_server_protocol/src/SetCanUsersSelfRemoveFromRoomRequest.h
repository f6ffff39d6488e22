#pragma once

// A client sets the switch of a room that lets users remove themselves; answered by
// SetCanUsersSelfRemoveFromRoomResponse, request id and error only. The flag is required.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SetCanUsersSelfRemoveFromRoomRequest : public Request
{
public:
    SetCanUsersSelfRemoveFromRoomRequest();
    SetCanUsersSelfRemoveFromRoomRequest(int requestId, qint64 roomId, bool canUsersSelfRemoveFromRoom);

    qint64 roomId() const { return m_roomId; }
    bool canUsersSelfRemoveFromRoom() const { return m_canUsersSelfRemoveFromRoom; }

    static SetCanUsersSelfRemoveFromRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    bool m_canUsersSelfRemoveFromRoom = false;
};

class SetCanUsersSelfRemoveFromRoomResponse : public ErrorOnlyResponse<SetCanUsersSelfRemoveFromRoomResponse, NetworkMessageType::SetCanUsersSelfRemoveFromRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetCanUsersSelfRemoveFromRoomRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetCanUsersSelfRemoveFromRoomResponse)
}
