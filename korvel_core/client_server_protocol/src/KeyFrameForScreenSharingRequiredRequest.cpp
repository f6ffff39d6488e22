/*
 * Carries a request id, a room and the user publishing the screen there, as a three-element list
 * in that order. fromArgs either reads all three or logs the list and returns the null request, so
 * a caller never sees a partly filled one.
 */
#include "KeyFrameForScreenSharingRequiredRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
KeyFrameForScreenSharingRequiredRequest::KeyFrameForScreenSharingRequiredRequest()
    : Request(NetworkMessageType::KeyFrameForScreenSharingRequiredRequest)
{
}

KeyFrameForScreenSharingRequiredRequest::KeyFrameForScreenSharingRequiredRequest(int requestId, qint64 roomId,
                                                                                 qint64 screenPublisherUserId)
    : Request(NetworkMessageType::KeyFrameForScreenSharingRequiredRequest, requestId)
    , m_roomId(roomId)
    , m_screenPublisherUserId(screenPublisherUserId)
{
}

KeyFrameForScreenSharingRequiredRequest KeyFrameForScreenSharingRequiredRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = -1;
    qint64 screenPublisherUserId = -1;
    // Both ids are 64-bit, so swapping their indexes would still read without an error and
    // silently exchange room and publisher. With [3, 70, 12], request 3 concerns room 70 and
    // publisher 12.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &screenPublisherUserId)) {
        logWrongArgs(NetworkMessageType::KeyFrameForScreenSharingRequiredRequest, args);
        return KeyFrameForScreenSharingRequiredRequest();
    }
    return KeyFrameForScreenSharingRequiredRequest(requestId, roomId, screenPublisherUserId);
}

ArgList KeyFrameForScreenSharingRequiredRequest::toArgs() const
{
    ArgList args;
    // Written as a 32-bit integer because fromArgs reads it as one; the two ids after it are
    // 64-bit.
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_screenPublisherUserId);
    return args;
}

QString KeyFrameForScreenSharingRequiredRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_roomId", m_roomId);
    builder.add("m_screenPublisherUserId", m_screenPublisherUserId);
    return builder.toString();
}
}
