#pragma once

// Posts a text message into a room, at the top level or as a reply under a top-level message (the
// parent, 0 for the top level; a comment names the commented message). The properties are the
// TextMessageProperties bytes as they came, read only when the message is stored. By index, all
// seven elements with their exact tags; the enumerations are converted last. A type or markup
// number outside its table reads as "Regular" or "TextPlain" and marks the request
// (OutOfTableEnumeration.h), so that request processing refuses it instead of posting the fallback.
// The HTTP API posts with request id 0.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageType.h>

namespace client_server_protocol
{
// What posting and editing a text message both send.
#define KORVEL_TEXT_MESSAGE_CONTENT_FIELDS(F)                                         \
    F(TextMessageType, textMessageType, TextMessageType::Regular, MarkedEnum<qint16>) \
    F(TextMarkupType, textMarkupType, TextMarkupType::TextPlain, MarkedEnum<qint8>)   \
    F(QString, text, {}, Plain)

#define KORVEL_FIELDS_CreateTextMessageRequest(F) \
    F(qint64, roomId, 0, Plain)                   \
    F(qint64, parentTextMessageId, 0, Plain)      \
    KORVEL_TEXT_MESSAGE_CONTENT_FIELDS(F)         \
    F(QByteArray, properties, {}, Length)
KORVEL_REQUEST_CLASS_WITH_BASE(CreateTextMessageRequest, OutOfTableEnumerationMark)
}
