#pragma once

// An administrator's client replaces whether the server sends push notifications; answered by
// SetPushNotificationOptionsResponse, whose error says why the server refused the record.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/PushNotificationOptions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetPushNotificationOptionsRequest(F)          \
    F(PushNotificationOptions, pushNotificationOptions, {}, Record)
KORVEL_REQUEST_CLASS(SetPushNotificationOptionsRequest)

#define KORVEL_FIELDS_SetPushNotificationOptionsResponse(F)
KORVEL_RESPONSE_CLASS(SetPushNotificationOptionsResponse)
}
