/*
 * Declares the response class through macros, with one options record as its only field, empty
 * until a value is given.
 */
#pragma once

// The server's stored PushNotificationOptions, the answer to PushNotificationOptionsRequest.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/PushNotificationOptions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PushNotificationOptionsResponse(F)            \
    F(PushNotificationOptions, pushNotificationOptions, {}, Record)
KORVEL_RESPONSE_CLASS(PushNotificationOptionsResponse)
}
