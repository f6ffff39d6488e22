/*
 * Packs the meeting time as a byte array after the request id and the text message id, and reads
 * the three in the same sequence. A parsed request that is not null always holds a non-null
 * duration.
 */
#include "SetMeetingDateTimeDurationRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
SetMeetingDateTimeDurationRequest SetMeetingDateTimeDurationRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint64 textMessageId = reader.readInt64();
    const QByteArray bytes = reader.readByteArray();
    // The bytes are parsed only if all reads succeeded. A read error gives a default
    // DateTimeDuration instead, which has to count as null for the single test below to catch both
    // kinds of failure.
    const DateTimeDuration duration = reader.hasError() ? DateTimeDuration() : DateTimeDuration::fromByteArray(bytes);
    if (duration.isNull()) {
        logWrongArgs(NetworkMessageType::SetMeetingDateTimeDurationRequest, args);
        return SetMeetingDateTimeDurationRequest();
    }
    return SetMeetingDateTimeDurationRequest(requestId, textMessageId, duration);
}

ArgList SetMeetingDateTimeDurationRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_textMessageId);
    args.append(m_meetingDateTimeDuration.toByteArray());
    return args;
}

QString SetMeetingDateTimeDurationRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("requestId()", requestId());
    builder.add("m_textMessageId", m_textMessageId);
    builder.add("m_meetingDateTimeDuration.toDebugString()", m_meetingDateTimeDuration.toDebugString());
    return builder.toString();
}
}
