#pragma once

// Sets the priority of a text message: [Int32 request id, Int64 text message id, Int8 number], read
// in sequence. The number is converted after every read succeeded; one outside the table reads as
// Normal and marks the request (OutOfTableEnumeration.h), so that request processing refuses it
// instead of applying the fallback. No null flag in the debug text, so the null message lists its
// defaults too.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <persistent_data_entities/TextMessagePriority.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetTextMessagePriorityRequest(F) \
    F(qint64, textMessageId, -1, Plain)                \
    F(TextMessagePriority, textMessagePriority, TextMessagePriority::Normal, MarkedEnum<qint8>)
KORVEL_REQUEST_CLASS_WITH_BASE(SetTextMessagePriorityRequest, OutOfTableEnumerationMark)

#define KORVEL_FIELDS_SetTextMessagePriorityResponse(F)
KORVEL_RESPONSE_CLASS(SetTextMessagePriorityResponse)
}
