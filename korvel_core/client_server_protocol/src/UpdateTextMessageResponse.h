#pragma once

// The id of the text message that an UpdateTextMessageRequest edited; -1 in the error form (the
// message to edit does not exist).

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UpdateTextMessageResponse(F) \
    F(qint64, updatedTextMessageId, -1, Plain)
KORVEL_RESULT_RESPONSE_CLASS(UpdateTextMessageResponse)
}
