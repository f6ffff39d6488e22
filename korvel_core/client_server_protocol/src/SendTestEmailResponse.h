#pragma once

// The answer to a SendTestEmailRequest: empty when the test mail was sent, else the reason why
// sending failed, as text. No ResponseError on the wire; the error-response form keeps its error in
// memory for the debug text only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SendTestEmailResponse(F) \
    F(QString, errorText, {}, Plain)
KORVEL_RESULT_RESPONSE_CLASS(SendTestEmailResponse)
}
