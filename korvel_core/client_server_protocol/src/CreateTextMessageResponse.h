#pragma once

// The id of the text message that a CreateTextMessageRequest made; -1 in the error form.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CreateTextMessageResponse(F) \
    F(qint64, createdTextMessageId, -1, Plain)
KORVEL_RESULT_RESPONSE_CLASS(CreateTextMessageResponse)
}
