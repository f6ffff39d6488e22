#pragma once

// Asks for the sessions of one user (answered by UserSessionInfosResponse). The user id is the
// client's choice: request processing answers only for the requester's own user or an administrator.
// The debug text names its null flag "isNull()", an ordinary entry even for the null request.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSessionInfosRequest(F) \
    F(qint64, userId, 0, Plain)
KORVEL_REQUEST_CLASS(UserSessionInfosRequest)
}
