#pragma once

// A client registers its device's VoIP push token in its session. The token is a secret: the debug
// text shows its length, and a wrong list is logged by its shape.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetVoIPDeviceTokenRequest(F) \
    F(QString, voIPDeviceToken, {}, Size)
KORVEL_REQUEST_CLASS(SetVoIPDeviceTokenRequest)

#define KORVEL_FIELDS_SetVoIPDeviceTokenResponse(F)
KORVEL_RESPONSE_CLASS(SetVoIPDeviceTokenResponse)
}
