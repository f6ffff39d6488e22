/*
 * Carries a call id as the only element of an argument list and back. A list whose first element
 * does not read is logged and becomes a null event.
 */
#include "CallAcceptedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::CallAcceptedEvent;
}

CallAcceptedEvent::CallAcceptedEvent()
    : NetworkMessage(kType, true)
{
}

CallAcceptedEvent::CallAcceptedEvent(const QByteArray& callId)
    : NetworkMessage(kType, false)
    , m_callId(callId)
{
}

CallAcceptedEvent CallAcceptedEvent::fromArgs(const ArgList& args)
{
    QByteArray callId;
    // Only the read itself is checked; the id's length and content are accepted as they come.
    if (!args.read(0, &callId)) {
        logWrongArgs(kType, args);
        return CallAcceptedEvent();
    }
    return CallAcceptedEvent(callId);
}

ArgList CallAcceptedEvent::toArgs() const
{
    ArgList args;
    args.append(m_callId);
    return args;
}

QString CallAcceptedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    // Hex digits are plain ASCII, so the Latin-1 conversion loses nothing.
    builder.add("m_callId", QString::fromLatin1(m_callId.toHex()));
    return builder.toString();
}
}
