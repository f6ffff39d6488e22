#pragma once

// A client gives a public room a new name; answered by RenamePublicRoomResponse, request id
// and error only.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class RenamePublicRoomRequest : public Request
{
public:
    RenamePublicRoomRequest();
    RenamePublicRoomRequest(int requestId, qint64 roomId, const QString& roomName);

    qint64 roomId() const { return m_roomId; }
    const QString& roomName() const { return m_roomName; }

    static RenamePublicRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    QString m_roomName;
};

class RenamePublicRoomResponse : public ErrorOnlyResponse<RenamePublicRoomResponse, NetworkMessageType::RenamePublicRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(RenamePublicRoomRequest)
KORVEL_NETWORK_MESSAGE_CLASS(RenamePublicRoomResponse)
}
