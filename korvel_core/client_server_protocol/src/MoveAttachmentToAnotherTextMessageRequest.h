#pragma once

// A client moves an attachment from its text message to another one; the answer carries the
// request id and the error only. A denied request is answered with a ServerErrorEvent (the
// error-response factory has no entry for it).

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
// Sequential, all three required.
// Without the request id.
#define KORVEL_FIELDS_MoveAttachmentToAnotherTextMessageRequest(F) \
    F(qint64, attachmentIdToBeMoved, 0, Plain)                     \
    F(qint64, textMessageIdToMoveInto, 0, Plain)
KORVEL_REQUEST_CLASS(MoveAttachmentToAnotherTextMessageRequest)

#define KORVEL_FIELDS_MoveAttachmentToAnotherTextMessageResponse(F)
KORVEL_RESPONSE_CLASS(MoveAttachmentToAnotherTextMessageResponse)
}
