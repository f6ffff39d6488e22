/*
 * Carries a ringing call as three positional elements: call id, room id, caller's user id. An
 * event has no request id, so its own fields start at index 0. The parsing constructor path gives
 * a non-null event; a failed read is logged and gives the null one.
 */
#include "IncomingCallEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
// Both constructors and the error log take the type from here, so they cannot disagree.
constexpr NetworkMessageType::Value kType = NetworkMessageType::IncomingCallEvent;
}

IncomingCallEvent::IncomingCallEvent()
    : NetworkMessage(kType, true)
{
}

IncomingCallEvent::IncomingCallEvent(const QByteArray& callId, qint64 roomId, qint64 callerUserId)
    : NetworkMessage(kType, false)
    , m_callId(callId)
    , m_roomId(roomId)
    , m_callerUserId(callerUserId)
{
}

IncomingCallEvent IncomingCallEvent::fromArgs(const ArgList& args)
{
    QByteArray callId;
    qint64 roomId = 0;
    qint64 callerUserId = 0;
    if (!args.read(0, &callId) || !args.read(1, &roomId) || !args.read(2, &callerUserId)) {
        logWrongArgs(kType, args);
        return IncomingCallEvent();
    }
    return IncomingCallEvent(callId, roomId, callerUserId);
}

ArgList IncomingCallEvent::toArgs() const
{
    ArgList args;
    args.append(m_callId);
    args.append(qint64(m_roomId));
    args.append(qint64(m_callerUserId));
    return args;
}

QString IncomingCallEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    // The id is arbitrary bytes; its hexadecimal form is pure ASCII, so the Latin-1 conversion
    // loses nothing.
    builder.add("m_callId", QString::fromLatin1(m_callId.toHex()));
    builder.add("m_roomId", m_roomId);
    builder.add("m_callerUserId", m_callerUserId);
    return builder.toString();
}
}
