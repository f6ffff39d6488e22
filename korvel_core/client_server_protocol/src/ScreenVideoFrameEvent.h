#pragma once

// One screen frame to the viewers of a room, as its publisher sent it. One shared buffer serves
// every recipient; the debug text shows its length only, and it is never compressed.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/NetworkMessage.h>

namespace client_server_protocol
{
class ScreenVideoFrameEvent : public NetworkMessage
{
public:
    ScreenVideoFrameEvent();
    ScreenVideoFrameEvent(qint64 roomId, qint64 screenPublisherUserId, const QByteArray& screenVideoFrameData);

    qint64 roomId() const { return m_roomId; }
    qint64 screenPublisherUserId() const { return m_screenPublisherUserId; }
    const QByteArray& screenVideoFrameData() const { return m_screenVideoFrameData; }

    static ScreenVideoFrameEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = -1;
    qint64 m_screenPublisherUserId = -1;
    QByteArray m_screenVideoFrameData;
};

KORVEL_NETWORK_MESSAGE_CLASS(ScreenVideoFrameEvent)
}
