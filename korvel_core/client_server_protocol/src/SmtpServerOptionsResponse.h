#pragma once

// The server's stored SmtpServerOptions, the answer to SmtpServerOptionsRequest.
// The SMTP password is blanked whenever the response is built or read: it never reaches a client.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/SmtpServerOptions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SmtpServerOptionsResponse(F)                \
    F(SmtpServerOptions, smtpServerOptions, {}, SecretlessRecord)
KORVEL_RESPONSE_CLASS(SmtpServerOptionsResponse)
}
