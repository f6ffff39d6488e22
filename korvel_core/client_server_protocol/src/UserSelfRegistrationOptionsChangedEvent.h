#pragma once

// The self-registration options, whole; part of the catalogue, never built by the server. Bytes
// that are no record give an event that is not null carrying a null record.

#include <persistent_data_entities/UserSelfRegistrationOptions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSelfRegistrationOptionsChangedEvent(F)            \
    F(UserSelfRegistrationOptions, userSelfRegistrationOptions, {}, Record)
KORVEL_EVENT_CLASS(UserSelfRegistrationOptionsChangedEvent)
}
