#pragma once

// A client creates a public room of the given name; answered by CreatePublicRoomResponse.
// The name is not checked here: request processing judges it.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class CreatePublicRoomRequest : public Request
{
public:
    CreatePublicRoomRequest();
    CreatePublicRoomRequest(int requestId, const QString& roomName);

    const QString& roomName() const { return m_roomName; }

    static CreatePublicRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_roomName;
};

KORVEL_NETWORK_MESSAGE_CLASS(CreatePublicRoomRequest)
}
