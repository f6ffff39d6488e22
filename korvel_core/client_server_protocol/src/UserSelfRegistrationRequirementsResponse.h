#pragma once

// Whether users may register themselves and whether a registration needs a checked e-mail
// verification code, from the server's stored self-registration options; the answer to
// UserSelfRegistrationRequirementsRequest. No error on the wire: a parsed one holds NoError, and
// the error-response form keeps its error in memory for the debug text only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSelfRegistrationRequirementsResponse(F) \
    F(bool, isUserSelfRegistrationEnabled, false, Plain)          \
    F(bool, isEmailVerificationRequired, false, Plain)
KORVEL_RESULT_RESPONSE_CLASS(UserSelfRegistrationRequirementsResponse)
}
