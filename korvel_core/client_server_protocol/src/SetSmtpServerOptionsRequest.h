#pragma once

// An administrator's client replaces the outgoing mail server that the server sends verification
// and test mails through; answered by SetSmtpServerOptionsResponse, whose error says why the server
// refused the record.
// The record carries the client's new SMTP password, since only the client knows it. Get responses
// send it blank, so request processing keeps the stored password when the request's is empty.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/SmtpServerOptions.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetSmtpServerOptionsRequest(F)    \
    F(SmtpServerOptions, smtpServerOptions, {}, Record)
KORVEL_REQUEST_CLASS(SetSmtpServerOptionsRequest)

#define KORVEL_FIELDS_SetSmtpServerOptionsResponse(F)
KORVEL_RESPONSE_CLASS(SetSmtpServerOptionsResponse)
}
