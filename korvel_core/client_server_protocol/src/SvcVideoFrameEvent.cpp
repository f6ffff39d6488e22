/*
 * Carries a video frame with its event id and sender, keeping the encoded bytes beside the parsed
 * frame when they are known. Events built from a request or parsed from a list hold both forms,
 * and toArgs then reuses the bytes. Events built from a frame alone are encoded when written.
 */
#include "SvcVideoFrameEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/SvcVideoFrameSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
using client_server_protocol_impl::SvcVideoFrameSerializer;

SvcVideoFrameEvent::SvcVideoFrameEvent()
    : NetworkMessage(NetworkMessageType::SvcVideoFrameEvent, true)
{
}

SvcVideoFrameEvent::SvcVideoFrameEvent(qint64 svcVideoFrameEventId, qint64 senderUserId,
                                       const SvcVideoFrame& svcVideoFrame)
    : NetworkMessage(NetworkMessageType::SvcVideoFrameEvent, false)
    , m_svcVideoFrameEventId(svcVideoFrameEventId)
    , m_senderUserId(senderUserId)
    , m_svcVideoFrame(svcVideoFrame)
{
}

// The frame and the bytes must come from the same request, since toString shows the one and toArgs
// sends the other.
SvcVideoFrameEvent::SvcVideoFrameEvent(qint64 svcVideoFrameEventId, qint64 senderUserId,
                                       const TransmitSvcVideoFrameRequest& request)
    : NetworkMessage(NetworkMessageType::SvcVideoFrameEvent, false)
    , m_svcVideoFrameEventId(svcVideoFrameEventId)
    , m_senderUserId(senderUserId)
    , m_svcVideoFrame(request.svcVideoFrame())
    , m_svcVideoFrameBytes(request.svcVideoFrameBytes())
    , m_hasSvcVideoFrameBytes(true)
{
}

SvcVideoFrameEvent SvcVideoFrameEvent::fromArgs(const ArgList& args)
{
    qint64 eventId = 0;
    qint64 senderUserId = 0;
    QByteArray frameBytes;
    SvcVideoFrame frame;
    // The frame is decoded inside the condition, so bytes that are no frame reject the whole event
    // just like a missing entry.
    if (!args.read(0, &eventId) || !args.read(1, &senderUserId) || !args.read(2, &frameBytes)
        || !SvcVideoFrameSerializer::fromByteArray(frameBytes, &frame)) {
        logWrongArgs(NetworkMessageType::SvcVideoFrameEvent, args);
        return SvcVideoFrameEvent();
    }
    // The received bytes are attached after construction, so writing this event again sends them
    // unchanged.
    SvcVideoFrameEvent event(eventId, senderUserId, frame);
    event.m_svcVideoFrameBytes = frameBytes;
    event.m_hasSvcVideoFrameBytes = true;
    return event;
}

ArgList SvcVideoFrameEvent::toArgs() const
{
    ArgList args;
    args.append(m_svcVideoFrameEventId);
    args.append(m_senderUserId);
    // The flag decides, not whether the byte array is empty. Without stored bytes each call
    // encodes the frame anew, as the result is not kept.
    args.append(m_hasSvcVideoFrameBytes ? m_svcVideoFrameBytes : SvcVideoFrameSerializer::toByteArray(m_svcVideoFrame));
    return args;
}

QString SvcVideoFrameEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_svcVideoFrameEventId", m_svcVideoFrameEventId);
    builder.add("m_senderUserId", m_senderUserId);
    builder.add("m_svcVideoFrame.toString()", m_svcVideoFrame.toString());
    return builder.toString();
}
}
