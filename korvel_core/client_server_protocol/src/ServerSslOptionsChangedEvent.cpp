/*
 * Tells administrators' clients of changed TLS options, with the options record as the single
 * argument in its own byte form. Both the sender and fromArgs build the event through the same
 * constructor, so the secrets are blanked on either side.
 */
#include "ServerSslOptionsChangedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::ServerSslOptionsChangedEvent;
}

ServerSslOptionsChangedEvent::ServerSslOptionsChangedEvent()
    : NetworkMessage(kType, true)
{
}

// Blanking happens before the record is stored, so toArgs and toString only ever see the blanked
// copy.
ServerSslOptionsChangedEvent::ServerSslOptionsChangedEvent(const ServerSslOptions& serverSslOptions)
    : NetworkMessage(kType, false)
    , m_serverSslOptions(serverSslOptions.withSecretsBlanked())
{
}

ServerSslOptionsChangedEvent ServerSslOptionsChangedEvent::fromArgs(const ArgList& args)
{
    QByteArray serverSslOptionsBytes;
    if (!args.read(0, &serverSslOptionsBytes)) {
        logWrongArgs(kType, args);
        return ServerSslOptionsChangedEvent();
    }
    // Only a missing or mistyped argument gives the null event; what the bytes hold is left to the
    // record's own parser.
    const ServerSslOptions serverSslOptions = ServerSslOptions::fromByteArray(serverSslOptionsBytes);
    return ServerSslOptionsChangedEvent(serverSslOptions);
}

ArgList ServerSslOptionsChangedEvent::toArgs() const
{
    ArgList args;
    args.append(m_serverSslOptions.toByteArray());
    return args;
}

QString ServerSslOptionsChangedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_serverSslOptions", m_serverSslOptions.toString());
    return builder.toString();
}
}
