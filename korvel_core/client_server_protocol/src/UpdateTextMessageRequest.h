#pragma once

// Replaces the type, markup, text and properties of an existing text message. By index, all six
// elements; the enumerations are converted last. A type or markup number outside its table reads
// as the fallback and marks the request (OutOfTableEnumeration.h).

#include <client_server_protocol/src/CreateTextMessageRequest.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UpdateTextMessageRequest(F) \
    F(qint64, textMessageId, 0, Plain)            \
    KORVEL_TEXT_MESSAGE_CONTENT_FIELDS(F)         \
    F(QByteArray, properties, {}, Size)
KORVEL_REQUEST_CLASS_WITH_BASE(UpdateTextMessageRequest, OutOfTableEnumerationMark)
}
