#pragma once

// A client asks for a new web API access token of a user, replacing the former one; answered by
// RenewWebApiAccessTokenResponse, which carries the token.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_RenewWebApiAccessTokenRequest(F) \
    F(qint64, targetUserId, 0, Plain)                  \
    F(qint64, expireUtcInMillis, 0, Plain)
KORVEL_REQUEST_CLASS(RenewWebApiAccessTokenRequest)
}
