#pragma once

// One camera frame of a client, forwarded to the receiving sessions as SvcVideoFrameEvent. The
// layers' bytes stay the buffers read from the wire, shared by every event built from them; the
// envelope writer never compresses them and the debug text counts layers only. Empty frame bytes
// carry the null frame; frame bytes that do not read make the request null.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

#include <persistent_data_entities/SvcVideoFrame.h>

#include <QByteArray>

namespace client_server_protocol
{
class TransmitSvcVideoFrameRequest : public Request
{
public:
    TransmitSvcVideoFrameRequest();
    TransmitSvcVideoFrameRequest(int requestId, const SvcVideoFrame& svcVideoFrame);

    const SvcVideoFrame& svcVideoFrame() const { return m_svcVideoFrame; }
    // The frame's byte form, kept from the wire (or written once), so that the events that forward
    // the whole frame send these bytes instead of writing them again per recipient.
    const QByteArray& svcVideoFrameBytes() const { return m_svcVideoFrameBytes; }

    static TransmitSvcVideoFrameRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    TransmitSvcVideoFrameRequest(int requestId, const SvcVideoFrame& svcVideoFrame,
                                 const QByteArray& svcVideoFrameBytes);

    SvcVideoFrame m_svcVideoFrame;
    QByteArray m_svcVideoFrameBytes;
};

KORVEL_NETWORK_MESSAGE_CLASS(TransmitSvcVideoFrameRequest)
}
