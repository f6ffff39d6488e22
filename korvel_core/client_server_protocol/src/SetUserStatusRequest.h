#pragma once

// An administrator activates, suspends or starts the deletion of a user account; answered by
// SetUserStatusResponse, request id and error only. A status number outside the table reads as
// "Suspended" and marks the request (OutOfTableEnumeration.h), so that request processing refuses
// it instead of suspending the user. The null request holds user id 0, "Active".

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <persistent_data_entities/UserStatus.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetUserStatusRequest(F) \
    F(qint64, userId, 0, Plain)               \
    F(UserStatus, userStatus, UserStatus::Active, MarkedEnum<qint8>)
KORVEL_REQUEST_CLASS_WITH_BASE(SetUserStatusRequest, OutOfTableEnumerationMark)

#define KORVEL_FIELDS_SetUserStatusResponse(F)
KORVEL_RESPONSE_CLASS(SetUserStatusResponse)
}
