#pragma once

// Server to one connection: a message from it could not be handled, with a human-readable reason
// ("You need to login first to perform this action: ...", "Unhandled case: 5"). Also the answer to
// a refused request whose type has no error response.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class ServerErrorEvent
    : public EventWithValue<ServerErrorEvent, NetworkMessageType::ServerErrorEvent, QString, "m_explanation">
{
public:
    using EventWithValue::EventWithValue;

    const QString& explanation() const { return value(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(ServerErrorEvent)
}
