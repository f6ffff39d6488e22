#pragma once

// A client deletes a room; answered by DeleteRoomResponse, request id and error only.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class DeleteRoomRequest : public Request
{
public:
    DeleteRoomRequest();
    DeleteRoomRequest(int requestId, qint64 roomId);

    qint64 roomId() const { return m_roomId; }

    static DeleteRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
};

class DeleteRoomResponse : public ErrorOnlyResponse<DeleteRoomResponse, NetworkMessageType::DeleteRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(DeleteRoomRequest)
KORVEL_NETWORK_MESSAGE_CLASS(DeleteRoomResponse)
}
