#pragma once

// A client opens its private room with another user (created when there is none); answered by
// CreatePrivateRoomResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class CreatePrivateRoomRequest : public Request
{
public:
    CreatePrivateRoomRequest();
    CreatePrivateRoomRequest(int requestId, qint64 userId);

    qint64 userId() const { return m_userId; }

    static CreatePrivateRoomRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(CreatePrivateRoomRequest)
}
