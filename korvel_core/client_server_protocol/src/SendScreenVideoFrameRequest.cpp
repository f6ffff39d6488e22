/*
 * Carries one screen frame with its room id from the sharing client to the server. fromArgs and
 * toArgs agree on the order request id, room id, frame bytes, and neither looks into the bytes. A
 * list that fails to parse gives the null request, not one with an empty frame.
 */
#include "SendScreenVideoFrameRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
SendScreenVideoFrameRequest::SendScreenVideoFrameRequest()
    : Request(NetworkMessageType::SendScreenVideoFrameRequest)
{
}

SendScreenVideoFrameRequest::SendScreenVideoFrameRequest(int requestId, qint64 roomId,
                                                         const QByteArray& screenVideoFrameData)
    : Request(NetworkMessageType::SendScreenVideoFrameRequest, requestId)
    , m_roomId(roomId)
    , m_screenVideoFrameData(screenVideoFrameData)
{
}

SendScreenVideoFrameRequest SendScreenVideoFrameRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    // Matches the field's own default; it never reaches a result, since a failed read returns the
    // null request instead.
    qint64 roomId = -1;
    QByteArray screenVideoFrameData;
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &screenVideoFrameData)) {
        logWrongArgs(NetworkMessageType::SendScreenVideoFrameRequest, args);
        return SendScreenVideoFrameRequest();
    }
    // An empty byte array that was read properly still makes a valid request, as the length is not
    // checked here.
    return SendScreenVideoFrameRequest(requestId, roomId, screenVideoFrameData);
}

ArgList SendScreenVideoFrameRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_screenVideoFrameData);
    return args;
}

QString SendScreenVideoFrameRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_roomId", m_roomId);
    // Only the length is printed, which keeps the text short however large the frame is.
    builder.add("m_screenVideoFrameData.length()", m_screenVideoFrameData.length());
    return builder.toString();
}
}
