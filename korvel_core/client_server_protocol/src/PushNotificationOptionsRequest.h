#pragma once

// An administrator's client asks for whether the server sends push notifications; answered by
// PushNotificationOptionsResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PushNotificationOptionsRequest(F)
KORVEL_REQUEST_CLASS(PushNotificationOptionsRequest)
}
