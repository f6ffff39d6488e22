#pragma once

// One camera frame of a client, forwarded to the receiving sessions as SvcVideoFrameEvent. The
// layers' bytes stay the buffers read from the wire, shared by every event built from them; the
// envelope writer never compresses them and the debug text counts layers only. Empty frame bytes
// carry the null frame; frame bytes that do not read make the request null. The frame keeps its
// byte form (read from the wire, or written once when the request is built), so that the events
// that forward the whole frame send these bytes instead of writing them again per recipient.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_TransmitSvcVideoFrameRequest(F)                 \
    F(EncodedSvcVideoFrame, svcVideoFrame, {}, EncodedSvcFrame)
KORVEL_REQUEST_CLASS(TransmitSvcVideoFrameRequest,
                     const QByteArray& svcVideoFrameBytes() const { return m_svcVideoFrame.bytes(); })
}
