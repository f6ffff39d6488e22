#pragma once

// Tells the publisher of a shared screen that a viewer in the room needs a key frame. The debug
// text names its null flag "isNull()", an ordinary entry even for the null event.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/NetworkMessage.h>

namespace client_server_protocol
{
class KeyFrameForScreenSharingRequiredEvent : public NetworkMessage
{
public:
    KeyFrameForScreenSharingRequiredEvent();
    explicit KeyFrameForScreenSharingRequiredEvent(qint64 roomId);

    qint64 roomId() const { return m_roomId; }

    static KeyFrameForScreenSharingRequiredEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = -1;
};

KORVEL_NETWORK_MESSAGE_CLASS(KeyFrameForScreenSharingRequiredEvent)
}
