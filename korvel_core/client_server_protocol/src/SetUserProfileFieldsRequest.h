#pragma once

// A client replaces the personal profile fields of a user; answered by
// SetUserProfileFieldsResponse, request id and error only. The profile is required; bytes that are no
// profile read as the default one.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/UserProperties.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetUserProfileFieldsRequest(F) \
    F(qint64, userId, 0, Plain)                      \
    F(UserProperties, userProfileFields, {}, Record)
KORVEL_REQUEST_CLASS(SetUserProfileFieldsRequest)

#define KORVEL_FIELDS_SetUserProfileFieldsResponse(F)
KORVEL_RESPONSE_CLASS(SetUserProfileFieldsResponse)
}
