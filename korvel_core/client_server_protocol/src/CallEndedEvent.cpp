/*
 * Translates a call id and an end reason to and from a two-element list. Only a failed read makes
 * the event null; the reason's number is judged separately, by CallEndReason::fromInt.
 */
#include "CallEndedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::CallEndedEvent;
}

CallEndedEvent::CallEndedEvent()
    : NetworkMessage(kType, true)
{
}

CallEndedEvent::CallEndedEvent(const QByteArray& callId, CallEndReason reason)
    : NetworkMessage(kType, false)
    , m_callId(callId)
    , m_reason(reason)
{
}

CallEndedEvent CallEndedEvent::fromArgs(const ArgList& args)
{
    QByteArray callId;
    // Eight bits wide to match the cast in toArgs; the variable's type selects what is read.
    qint8 reasonValue = 0;
    if (!args.read(0, &callId) || !args.read(1, &reasonValue)) {
        logWrongArgs(kType, args);
        return CallEndedEvent();
    }
    // An unknown reason is logged and read as Failed; the event stays valid.
    const CallEndReason reason = CallEndReason::fromInt(reasonValue);
    return CallEndedEvent(callId, reason);
}

ArgList CallEndedEvent::toArgs() const
{
    ArgList args;
    args.append(m_callId);
    // The enumeration is held as qint32, so it is narrowed for the wire; its values, 0 to 6, all
    // fit in a signed byte.
    args.append(qint8(m_reason.intValue()));
    return args;
}

QString CallEndedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_callId", QString::fromLatin1(m_callId.toHex()));
    builder.add("m_reason", m_reason.name());
    return builder.toString();
}
}
