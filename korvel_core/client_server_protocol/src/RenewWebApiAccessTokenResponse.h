#pragma once

// The answer to a RenewWebApiAccessTokenRequest: the new web API access token, raw, empty when none
// was issued. No error on the wire; the debug text shows only the token's length.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_RenewWebApiAccessTokenResponse(F) \
    F(QByteArray, webApiAccessToken, {}, SizeAsValue)
KORVEL_RESULT_RESPONSE_CLASS(RenewWebApiAccessTokenResponse)
}
