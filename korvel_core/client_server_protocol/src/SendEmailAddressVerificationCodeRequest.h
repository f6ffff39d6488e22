#pragma once

// A client that has not logged in asks the server to mail a verification code for the user name
// it wants to register to an address; answered by SendEmailAddressVerificationCodeResponse, at once
// when a check fails, else when the mail was sent, failed or timed out.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
// Sequential.
#define KORVEL_FIELDS_SendEmailAddressVerificationCodeRequest(F) \
    F(QString, userName, {}, Plain)                              \
    F(QString, emailAddress, {}, Plain)
KORVEL_REQUEST_CLASS(SendEmailAddressVerificationCodeRequest)
}
