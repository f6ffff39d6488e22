#pragma once

// Turns a text message into a regular message, an issue or a meeting: [Int32 request id, Int64 text
// message id, Int16 number], read in sequence. The number is converted after every read succeeded;
// one outside the table reads as Regular and marks the request (OutOfTableEnumeration.h), so that
// request processing refuses it instead of applying the fallback. No null flag in the debug text,
// so the null message lists its defaults too.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <persistent_data_entities/TextMessageType.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetTextMessageTypeRequest(F) \
    F(qint64, textMessageId, -1, Plain)            \
    F(TextMessageType, textMessageType, TextMessageType::Regular, MarkedEnum<qint16>)
KORVEL_REQUEST_CLASS_WITH_BASE(SetTextMessageTypeRequest, OutOfTableEnumerationMark)

#define KORVEL_FIELDS_SetTextMessageTypeResponse(F)
KORVEL_RESPONSE_CLASS(SetTextMessageTypeResponse)
}
