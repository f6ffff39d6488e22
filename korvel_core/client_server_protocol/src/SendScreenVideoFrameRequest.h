#pragma once

// One encoded screen frame of the user who shares a screen in a room, forwarded as
// ScreenVideoFrameEvent. The frame bytes are opaque and shared, never copied or printed; the
// envelope writer never compresses them.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class SendScreenVideoFrameRequest : public Request
{
public:
    SendScreenVideoFrameRequest();
    SendScreenVideoFrameRequest(int requestId, qint64 roomId, const QByteArray& screenVideoFrameData);

    qint64 roomId() const { return m_roomId; }
    const QByteArray& screenVideoFrameData() const { return m_screenVideoFrameData; }

    static SendScreenVideoFrameRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = -1;
    QByteArray m_screenVideoFrameData;
};

class SendScreenVideoFrameResponse
    : public ErrorOnlyResponse<SendScreenVideoFrameResponse, NetworkMessageType::SendScreenVideoFrameResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(SendScreenVideoFrameRequest)
KORVEL_NETWORK_MESSAGE_CLASS(SendScreenVideoFrameResponse)
}
