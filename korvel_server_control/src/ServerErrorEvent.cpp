/*
 * Wraps a single explanation string as a one-element argument list and back; there is no request
 * id, so the list starts with the text itself.
 */
#include "ServerErrorEvent.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace korvel_server_control_protocol
{
ServerErrorEvent::ServerErrorEvent()
    : NetworkMessage(NetworkMessageType::ServerErrorEvent, true)
{
}

ServerErrorEvent::ServerErrorEvent(const QString& explanation)
    : NetworkMessage(NetworkMessageType::ServerErrorEvent, false)
    , m_explanation(explanation)
{
}

ServerErrorEvent::ServerErrorEvent(const ArgList& args)
    : ServerErrorEvent()
{
    ArgReader reader(args);
    const QString explanation = reader.readString();
    // Asked once after the read; a failure leaves the null state set by the delegated constructor.
    if (reader.hasError()) {
        logWrongArgs(args);
        return;
    }
    *this = ServerErrorEvent(explanation);
}

ArgList ServerErrorEvent::toArgs() const
{
    ArgList args;
    args.append(m_explanation);
    return args;
}

QString ServerErrorEvent::toString() const
{
    if (isNull())
        return type().name() + QStringLiteral("[Null]");
    return type().name() + QStringLiteral("[m_explanation=") + m_explanation + u']';
}
}
