#pragma once

// Whether the code matches the server's pending verification for that user name and address; the
// answer to CheckEmailAddressVerificationCodeRequest. No error on the wire: a parsed one holds
// NoError, and the error-response form keeps its error in memory for the debug text only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CheckEmailAddressVerificationCodeResponse(F) \
    F(bool, isVerificationCodeValid, false, Plain)
KORVEL_RESULT_RESPONSE_CLASS(CheckEmailAddressVerificationCodeResponse)
}
