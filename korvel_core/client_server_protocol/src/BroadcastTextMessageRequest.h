#pragma once

// One text message for several users and rooms at once. Recipient bytes that do not read leave the
// request valid with null recipients (after the recipients' own line); request processing sends a
// request with null recipients to nobody. A type or markup number outside its table reads as the
// fallback and marks the request (OutOfTableEnumeration.h). In sequence, all six elements; the
// recipients and enumerations are decoded after every read.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageBroadcastRecipients.h>
#include <persistent_data_entities/TextMessageType.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_BroadcastTextMessageRequest(F)                                  \
    F(TextMessageBroadcastRecipients, recipients, {}, Record)                         \
    F(TextMessageType, textMessageType, TextMessageType::Regular, MarkedEnum<qint16>) \
    F(TextMarkupType, textMarkupType, TextMarkupType::TextPlain, MarkedEnum<qint8>)   \
    F(QString, text, {}, Plain)                                                       \
    F(QByteArray, properties, {}, Length)
KORVEL_REQUEST_CLASS_WITH_BASE(BroadcastTextMessageRequest, OutOfTableEnumerationMark)

#define KORVEL_FIELDS_BroadcastTextMessageResponse(F)
KORVEL_RESPONSE_CLASS(BroadcastTextMessageResponse)
}
