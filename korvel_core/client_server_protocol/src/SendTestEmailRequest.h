#pragma once

// An administrator has the server send a test mail through its SMTP settings to an address;
// answered by SendTestEmailResponse. The address is not validated here.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SendTestEmailRequest(F)    \
    F(QString, recipientEmailAddress, {}, Plain)
KORVEL_REQUEST_CLASS(SendTestEmailRequest)
}
