#pragma once

// A client creates a public room of the given name that receives the memberships of another
// public room; answered by ClonePublicRoomResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class ClonePublicRoomRequest : public Request
{
public:
    ClonePublicRoomRequest();
    ClonePublicRoomRequest(int requestId, qint64 roomIdToBeCloned, const QString& clonedRoomName);

    qint64 roomIdToBeCloned() const { return m_roomIdToBeCloned; }
    const QString& clonedRoomName() const { return m_clonedRoomName; }

    static ClonePublicRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomIdToBeCloned = 0;
    QString m_clonedRoomName;
};

KORVEL_NETWORK_MESSAGE_CLASS(ClonePublicRoomRequest)
}
