#pragma once

// Server to administrators' connections: the listener's TLS options, whole. The constructor empties
// the private key and its pass phrase, so no sender can leak them. Bytes that are no record give an
// event that is not null carrying a null record.

#include <persistent_data_entities/ServerSslOptions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ServerSslOptionsChangedEvent(F)           \
    F(ServerSslOptions, serverSslOptions, {}, SecretlessRecord)
KORVEL_EVENT_CLASS(ServerSslOptionsChangedEvent)
}
