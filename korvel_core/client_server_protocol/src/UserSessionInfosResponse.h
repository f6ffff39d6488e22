#pragma once

// The sessions of one user that the server holds, one description each (the id's hash, never the
// id). Infos that do not read make the whole response null.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSessionInfosResponse(F)                           \
    F(qint64, userId, 0, Plain)                                             \
    F(UserSessionInfoList, userSessionInfos, {}, SessionInfoRecords)
KORVEL_RESPONSE_CLASS(UserSessionInfosResponse)
}
