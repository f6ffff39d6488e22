#pragma once

// A client that has not logged in checks the code it received by mail before it registers;
// answered by CheckEmailAddressVerificationCodeResponse. The code is a secret: the debug text
// leaves it out and a wrong list is logged by its shape.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CheckEmailAddressVerificationCodeRequest(F) \
    F(QString, userName, {}, Plain)                               \
    F(QString, emailAddress, {}, Plain)                           \
    F(QString, verificationCode, {}, Hidden)
KORVEL_REQUEST_CLASS(CheckEmailAddressVerificationCodeRequest)
}
