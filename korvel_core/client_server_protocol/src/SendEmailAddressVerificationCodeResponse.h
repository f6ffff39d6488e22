#pragma once

// How the request for a verification code ended, with the mail client's error number as text
// after a failed sending; the answer to SendEmailAddressVerificationCodeRequest. No error on the
// wire: a parsed one holds NoError, and the error-response form keeps its error in memory for the
// debug text only. An unknown outcome number gives UnspecifiedError in a valid message.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SendEmailAddressVerificationCodeError.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SendEmailAddressVerificationCodeResponse(F)                                  \
    F(SendEmailAddressVerificationCodeError, sendEmailAddressVerificationCodeError, {}, Enum<qint8>) \
    F(QString, errorString, {}, Plain)
KORVEL_RESULT_RESPONSE_CLASS(SendEmailAddressVerificationCodeResponse)
}
