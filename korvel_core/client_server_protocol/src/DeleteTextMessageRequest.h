#pragma once

// Deletes one text message; answered by DeleteTextMessageResponse (request id and error only). The
// debug text leaves out the request id.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_DeleteTextMessageRequest(F) F(qint64, textMessageId, 0, Plain)
KORVEL_REQUEST_CLASS(DeleteTextMessageRequest)

#define KORVEL_FIELDS_DeleteTextMessageResponse(F)
KORVEL_RESPONSE_CLASS(DeleteTextMessageResponse)
}
