/*
 * Carries the directory server options as a single serialized record. Both sending and parsing go
 * through the constructor that takes the options, which keeps only a copy with its secrets
 * blanked, so toArgs and toString work from that copy.
 */
#include "DirectoryServerOptionsChangedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::DirectoryServerOptionsChangedEvent;
}

DirectoryServerOptionsChangedEvent::DirectoryServerOptionsChangedEvent()
    : NetworkMessage(kType, true)
{
}

DirectoryServerOptionsChangedEvent::DirectoryServerOptionsChangedEvent(const DirectoryServerOptions& directoryServerOptions)
    : NetworkMessage(kType, false)
    , m_directoryServerOptions(directoryServerOptions.withSecretsBlanked())
{
}

DirectoryServerOptionsChangedEvent DirectoryServerOptionsChangedEvent::fromArgs(const ArgList& args)
{
    QByteArray directoryServerOptionsBytes;
    // This checks only that element 0 is a byte array; what the bytes contain is left to the
    // record's own parser below.
    if (!args.read(0, &directoryServerOptionsBytes)) {
        logWrongArgs(kType, args);
        return DirectoryServerOptionsChangedEvent();
    }
    const DirectoryServerOptions directoryServerOptions = DirectoryServerOptions::fromByteArray(directoryServerOptionsBytes);
    // Building through this constructor blanks the secrets again on the receiving side, even if
    // the sender had left them in.
    return DirectoryServerOptionsChangedEvent(directoryServerOptions);
}

ArgList DirectoryServerOptionsChangedEvent::toArgs() const
{
    ArgList args;
    args.append(m_directoryServerOptions.toByteArray());
    return args;
}

QString DirectoryServerOptionsChangedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_directoryServerOptions", m_directoryServerOptions.toString());
    return builder.toString();
}
}
