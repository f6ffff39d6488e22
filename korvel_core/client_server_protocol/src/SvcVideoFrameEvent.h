#pragma once

// One camera frame to one receiving session, numbered per session so that the client confirms it
// (SvcVideoFrameEventConfirmationCommand); it may hold fewer layers than the transmitted frame.
// Built from the parsed request's frame, it shares each layer's buffer, as do its copies; the
// envelope writer never compresses it and the debug text counts layers only.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

#include <client_server_protocol/src/TransmitSvcVideoFrameRequest.h>

#include <persistent_data_entities/SvcVideoFrame.h>

#include <QByteArray>

namespace client_server_protocol
{
class SvcVideoFrameEvent : public NetworkMessage
{
public:
    SvcVideoFrameEvent();
    // The frame is written per event: for a frame cut to the layers one receiver takes.
    SvcVideoFrameEvent(qint64 svcVideoFrameEventId, qint64 senderUserId, const SvcVideoFrame& svcVideoFrame);
    // The request's whole frame, and its byte form with it, shared by every event and copy, so that
    // a fan-out writes the frame once rather than once per recipient.
    SvcVideoFrameEvent(qint64 svcVideoFrameEventId, qint64 senderUserId, const TransmitSvcVideoFrameRequest& request);

    qint64 svcVideoFrameEventId() const { return m_svcVideoFrameEventId; }
    qint64 senderUserId() const { return m_senderUserId; }
    const SvcVideoFrame& svcVideoFrame() const { return m_svcVideoFrame; }

    static SvcVideoFrameEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_svcVideoFrameEventId = 0;
    qint64 m_senderUserId = 0;
    SvcVideoFrame m_svcVideoFrame;
    // The frame's byte form when it came with the frame; else written by toArgs.
    QByteArray m_svcVideoFrameBytes;
    bool m_hasSvcVideoFrameBytes = false;
};

KORVEL_NETWORK_MESSAGE_CLASS(SvcVideoFrameEvent)
}
