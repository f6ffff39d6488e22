#pragma once

// Asks for the users with the given ids.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UsersByUserIdsRequest(F) \
    F(FlatSet<qint64>, userIds, {}, Ids)
KORVEL_REQUEST_CLASS(UsersByUserIdsRequest, const FlatSet<qint64>& ids() const { return m_userIds; })
}
