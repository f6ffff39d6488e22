#pragma once

// Server to the connections of a room: the screen sharing of one user in it ended. The reporting
// session's own connections get it only with screen-sharing echo on.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/NetworkMessage.h>

namespace client_server_protocol
{
class ScreenSharingFinishedEvent : public NetworkMessage
{
public:
    ScreenSharingFinishedEvent();
    ScreenSharingFinishedEvent(qint64 roomId, qint64 screenPublisherUserId);

    qint64 roomId() const { return m_roomId; }
    qint64 screenPublisherUserId() const { return m_screenPublisherUserId; }

    static ScreenSharingFinishedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_screenPublisherUserId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(ScreenSharingFinishedEvent)
}
