/*
 * Carries the id of the call being accepted between its typed form and a flat argument list.
 * toArgs writes the request id and then the call id, and fromArgs reads them back by the same
 * indexes, so the two must change together.
 */
#include "AcceptCallRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
AcceptCallRequest::AcceptCallRequest()
    : Request(NetworkMessageType::AcceptCallRequest)
{
}

AcceptCallRequest::AcceptCallRequest(int requestId, const QByteArray& callId)
    : Request(NetworkMessageType::AcceptCallRequest, requestId)
    , m_callId(callId)
{
}

AcceptCallRequest AcceptCallRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray callId;
    if (!args.read(0, &requestId) || !args.read(1, &callId)) {
        logWrongArgs(NetworkMessageType::AcceptCallRequest, args);
        return AcceptCallRequest();
    }
    return AcceptCallRequest(requestId, callId);
}

ArgList AcceptCallRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_callId);
    return args;
}

QString AcceptCallRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    // Call ids are raw bytes, so the text shows them in hex: the bytes 0x0a 0xff become "0aff".
    builder.add("m_callId", QString::fromLatin1(m_callId.toHex()));
    return builder.toString();
}
}
