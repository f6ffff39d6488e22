#pragma once

// Server to administrators' connections: the directory server options, whole. The constructor
// empties the directory administrator's password, so no sender can leak it. Bytes that are no
// record give an event that is not null carrying a null record.

#include <persistent_data_entities/DirectoryServerOptions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_DirectoryServerOptionsChangedEvent(F)                 \
    F(DirectoryServerOptions, directoryServerOptions, {}, SecretlessRecord)
KORVEL_EVENT_CLASS(DirectoryServerOptionsChangedEvent)
}
