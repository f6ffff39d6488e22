#pragma once

// Server to administrators' connections: the SMTP server options, whole. The constructor empties
// the SMTP password, so no sender can leak it. Bytes that are no record give an event that is not
// null carrying a null record.

#include <persistent_data_entities/SmtpServerOptions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SmtpServerOptionsChangedEvent(F)            \
    F(SmtpServerOptions, smtpServerOptions, {}, SecretlessRecord)
KORVEL_EVENT_CLASS(SmtpServerOptionsChangedEvent)
}
