#pragma once

// Client to server: the sending user stopped sharing the screen in the room.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class NotifyScreenSharingFinishedCommand : public NetworkMessage
{
public:
    NotifyScreenSharingFinishedCommand();
    explicit NotifyScreenSharingFinishedCommand(qint64 roomId);

    qint64 roomId() const { return m_roomId; }

    static NotifyScreenSharingFinishedCommand fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(NotifyScreenSharingFinishedCommand)
}
