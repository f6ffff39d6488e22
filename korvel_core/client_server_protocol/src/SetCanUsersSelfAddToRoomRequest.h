#pragma once

// A client sets the switch of a room that lets users add themselves; answered by
// SetCanUsersSelfAddToRoomResponse, request id and error only. The flag is required.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SetCanUsersSelfAddToRoomRequest : public Request
{
public:
    SetCanUsersSelfAddToRoomRequest();
    SetCanUsersSelfAddToRoomRequest(int requestId, qint64 roomId, bool canUsersSelfAddToRoom);

    qint64 roomId() const { return m_roomId; }
    bool canUsersSelfAddToRoom() const { return m_canUsersSelfAddToRoom; }

    static SetCanUsersSelfAddToRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    bool m_canUsersSelfAddToRoom = false;
};

class SetCanUsersSelfAddToRoomResponse : public ErrorOnlyResponse<SetCanUsersSelfAddToRoomResponse, NetworkMessageType::SetCanUsersSelfAddToRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetCanUsersSelfAddToRoomRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetCanUsersSelfAddToRoomResponse)
}
