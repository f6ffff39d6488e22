/*
 * Holds a video frame in two forms: the decoded frame, which the debug text describes, and its
 * bytes, which toArgs sends. The two must describe the same frame, and the constructors set both
 * together. A locally built request serializes its frame once, while fromArgs hands over the bytes
 * it has just decoded, so sending a received request again does not serialize the frame anew.
 */
#include "TransmitSvcVideoFrameRequest.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/SvcVideoFrameSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
using client_server_protocol_impl::SvcVideoFrameSerializer;

TransmitSvcVideoFrameRequest::TransmitSvcVideoFrameRequest()
    : Request(NetworkMessageType::TransmitSvcVideoFrameRequest)
{
}

TransmitSvcVideoFrameRequest::TransmitSvcVideoFrameRequest(int requestId, const SvcVideoFrame& svcVideoFrame)
    : Request(NetworkMessageType::TransmitSvcVideoFrameRequest, requestId)
    , m_svcVideoFrame(svcVideoFrame)
    , m_svcVideoFrameBytes(SvcVideoFrameSerializer::toByteArray(svcVideoFrame))
{
}

// Takes the bytes as given and does not compare them with the frame. The caller must pass the
// bytes the frame was decoded from, or toArgs would send something other than what toString shows.
TransmitSvcVideoFrameRequest::TransmitSvcVideoFrameRequest(int requestId, const SvcVideoFrame& svcVideoFrame,
                                                           const QByteArray& svcVideoFrameBytes)
    : Request(NetworkMessageType::TransmitSvcVideoFrameRequest, requestId)
    , m_svcVideoFrame(svcVideoFrame)
    , m_svcVideoFrameBytes(svcVideoFrameBytes)
{
}

TransmitSvcVideoFrameRequest TransmitSvcVideoFrameRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray frameBytes;
    SvcVideoFrame frame;
    if (!args.read(0, &requestId) || !args.read(1, &frameBytes)
        || !SvcVideoFrameSerializer::fromByteArray(frameBytes, &frame)) {
        logWrongArgs(NetworkMessageType::TransmitSvcVideoFrameRequest, args);
        return TransmitSvcVideoFrameRequest();
    }
    // Passing frameBytes selects the three-argument constructor; without it the frame just decoded
    // would be serialized again.
    return TransmitSvcVideoFrameRequest(requestId, frame, frameBytes);
}

ArgList TransmitSvcVideoFrameRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_svcVideoFrameBytes);
    return args;
}

QString TransmitSvcVideoFrameRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_svcVideoFrame.toString()", m_svcVideoFrame.toString());
    return builder.toString();
}
}
