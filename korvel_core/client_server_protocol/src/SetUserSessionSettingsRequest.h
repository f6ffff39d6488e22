#pragma once

// The echo switches of the requesting user session. Settings bytes that do not read give null
// settings (after the settings' own log line) and leave the request valid.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/UserSessionSettings.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetUserSessionSettingsRequest(F) F(UserSessionSettings, userSessionSettings, {}, Record)
KORVEL_REQUEST_CLASS(SetUserSessionSettingsRequest)

#define KORVEL_FIELDS_SetUserSessionSettingsResponse(F)
KORVEL_RESPONSE_CLASS(SetUserSessionSettingsResponse)
}
