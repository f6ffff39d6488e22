#pragma once

// The byte forms in which text messages travel: one message, a list read into a TextMessageSet, and a
// list cut at a byte budget. Reads outside bytes.
//
// One message is an ArgList of ten elements: textMessageId, userId, roomId, parentTextMessageId
// (Int64), textMessageType (Int16), textMarkupType (Int8), text (String), the properties' bytes
// (ByteArray), createdUtcMillis and lastModifiedUtcMillis (Int64). A null message is empty bytes, and
// empty bytes read as the null message. Later elements are ignored; an unknown enumeration value is
// logged by its class and read as its fallback.
//
// Readers write their target only on success and log a refusal at Critical level with the ArgReader's
// text. Stateless: any thread.

#include <client_server_protocol/src/impl/EntityForms.h>

#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <qtaux_core/serialization/DataFrame.h>

#include <QByteArray>
#include <QList>

namespace client_server_protocol
{
// fromByteArray and toByteArray of one TextMessage (EntityForm.h); a list is read into a TextMessageSet, in
// any order as the set sorts by id, with a null message for an empty element, and written only cut at a budget.
class TextMessageSerializer
    : public client_server_protocol_impl::EntityListReader<client_server_protocol_impl::TextMessageForm, TextMessageSet>
{
public:
    using EntityListReader::fromByteArray;
    using EntityListReader::toByteArray;

    // What a response may spend on its message list: nine tenths of a DataFrame's data, leaving room
    // for the rest of the answer (its attachments, ids, envelope).
    static constexpr int kResponseByteBudget = int(qint64(DataFrame::MaxDataLength) * 9 / 10);
    static_assert(kResponseByteBudget == 7549747);
    // The longest text of a message, in UTF-8 bytes, on every channel: with its other elements and
    // small properties it still fits a history answer on its own, so every client can receive it.
    static constexpr int kMaxTextBytes = 7 * 1024 * 1024;
    static_assert(kMaxTextBytes < kResponseByteBudget - 65536);
    // Whether a message can be stored: its text within kMaxTextBytes and its whole form within
    // one answer's budget. `whyNot`, when not null, receives the refusal's text.
    static bool fitsOneResponse(const TextMessage& textMessage, QString* whyNot = nullptr);

    // The longest prefix of the list whose list form is at most `byteBudget` bytes; each message costs
    // its own form plus 5 bytes. The first message that does not fit ends the list: later, smaller
    // ones are not tried. `writtenCount`, when not null, receives the number of messages written.
    static QByteArray toByteArray(QList<TextMessage> textMessages, int byteBudget, int* writtenCount);

    // The message list of every response that carries one, so that each answer fits its frame: cut at
    // kResponseByteBudget, and when messages are left out their number is logged at Warning level
    // ("3 TextMessages were not serialized due to buffer overflow."). `writtenCount` as above.
    static QByteArray toResponseByteArray(const QList<TextMessage>& textMessages, int* writtenCount = nullptr);
};
}
