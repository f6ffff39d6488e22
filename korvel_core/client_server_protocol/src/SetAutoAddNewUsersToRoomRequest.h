#pragma once

// A client sets the switch of a room that makes every newly created user a member; answered by
// SetAutoAddNewUsersToRoomResponse, request id and error only. The flag is required.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SetAutoAddNewUsersToRoomRequest : public Request
{
public:
    SetAutoAddNewUsersToRoomRequest();
    SetAutoAddNewUsersToRoomRequest(int requestId, qint64 roomId, bool autoAddNewUsersToRoom);

    qint64 roomId() const { return m_roomId; }
    bool autoAddNewUsersToRoom() const { return m_autoAddNewUsersToRoom; }

    static SetAutoAddNewUsersToRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    bool m_autoAddNewUsersToRoom = false;
};

class SetAutoAddNewUsersToRoomResponse : public ErrorOnlyResponse<SetAutoAddNewUsersToRoomResponse, NetworkMessageType::SetAutoAddNewUsersToRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetAutoAddNewUsersToRoomRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SetAutoAddNewUsersToRoomResponse)
}
