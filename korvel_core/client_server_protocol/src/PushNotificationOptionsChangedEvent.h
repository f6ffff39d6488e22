#pragma once

// Server to administrators' connections: the push notification options, whole. Bytes that are no
// record give an event that is not null carrying a null record.

#include <persistent_data_entities/PushNotificationOptions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PushNotificationOptionsChangedEvent(F)        \
    F(PushNotificationOptions, pushNotificationOptions, {}, Record)
KORVEL_EVENT_CLASS(PushNotificationOptionsChangedEvent)
}
