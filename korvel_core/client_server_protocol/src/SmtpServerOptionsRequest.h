#pragma once

// An administrator's client asks for the outgoing mail server that the server sends verification
// and test mails through; answered by SmtpServerOptionsResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SmtpServerOptionsRequest(F)
KORVEL_REQUEST_CLASS(SmtpServerOptionsRequest)
}
