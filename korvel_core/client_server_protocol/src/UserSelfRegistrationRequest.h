#pragma once

// A client that has not logged in registers a new user; answered by UserSelfRegistrationResponse.
// The address and the code are looked at only when the server requires a verification. The
// password and the code are secrets: the debug text shows the password's length alone and leaves
// the code out, and a wrong list is logged by its shape.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSelfRegistrationRequest(F) \
    F(QString, userName, {}, Plain)                  \
    F(QString, password, {}, Size)                   \
    F(QString, emailAddress, {}, Plain)              \
    F(QString, verificationCode, {}, Hidden)
KORVEL_REQUEST_CLASS(UserSelfRegistrationRequest)
}
