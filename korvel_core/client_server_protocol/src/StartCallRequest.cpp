/*
 * Moves the start of a call between its object form and four positional entries: request id, call
 * id, room id and callee user id. Room and callee share one integer type, so swapping them in the
 * parser or the writer would still read without an error. An unreadable entry gives the
 * default-built request after a log line.
 */
#include "StartCallRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
StartCallRequest::StartCallRequest()
    : Request(NetworkMessageType::StartCallRequest)
{
}

StartCallRequest::StartCallRequest(int requestId, const QByteArray& callId, qint64 roomId, qint64 calleeUserId)
    : Request(NetworkMessageType::StartCallRequest, requestId)
    , m_callId(callId)
    , m_roomId(roomId)
    , m_calleeUserId(calleeUserId)
{
}

StartCallRequest StartCallRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray callId;
    qint64 roomId = 0;
    qint64 calleeUserId = 0;
    if (!args.read(0, &requestId) || !args.read(1, &callId) || !args.read(2, &roomId) || !args.read(3, &calleeUserId)) {
        logWrongArgs(NetworkMessageType::StartCallRequest, args);
        return StartCallRequest();
    }
    return StartCallRequest(requestId, callId, roomId, calleeUserId);
}

ArgList StartCallRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_callId);
    args.append(m_roomId);
    args.append(m_calleeUserId);
    return args;
}

QString StartCallRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    // The call id is raw bytes, not text, so it is shown in hexadecimal: the two bytes 10 and 255
    // appear as 0aff.
    builder.add("m_callId", QString::fromLatin1(m_callId.toHex()));
    builder.add("m_roomId", m_roomId);
    builder.add("m_calleeUserId", m_calleeUserId);
    return builder.toString();
}
}
