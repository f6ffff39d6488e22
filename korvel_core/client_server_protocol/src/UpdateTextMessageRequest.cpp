/*
 * Carries the replacement content of a text message, with its type and markup as numbers on the
 * wire and as enumerations in memory. fromArgs reads all elements first, converts the two numbers
 * next and builds the request last, then marks it if a number was not in its table. An unreadable
 * element therefore gives a null request, and an unknown number a marked one.
 */
#include "UpdateTextMessageRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
UpdateTextMessageRequest::UpdateTextMessageRequest()
    : Request(NetworkMessageType::UpdateTextMessageRequest)
{
}

UpdateTextMessageRequest::UpdateTextMessageRequest(int requestId, qint64 textMessageId,
                                                   TextMessageType textMessageType, TextMarkupType textMarkupType,
                                                   const QString& text, const QByteArray& properties)
    : Request(NetworkMessageType::UpdateTextMessageRequest, requestId)
    , m_textMessageId(textMessageId)
    , m_textMessageType(textMessageType)
    , m_textMarkupType(textMarkupType)
    , m_text(text)
    , m_properties(properties)
{
}

UpdateTextMessageRequest UpdateTextMessageRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 textMessageId = 0;
    // The widths differ, 16 bits for the type and 8 for the markup. They are part of the wire
    // form, so changing one affects both ends.
    qint16 typeNumber = 0;
    qint8 markupNumber = 0;
    QString text;
    QByteArray properties;
    if (!args.read(0, &requestId) || !args.read(1, &textMessageId) || !args.read(2, &typeNumber)
        || !args.read(3, &markupNumber) || !args.read(4, &text) || !args.read(5, &properties)) {
        logWrongArgs(NetworkMessageType::UpdateTextMessageRequest, args);
        return UpdateTextMessageRequest();
    }
    // Both conversions report into this one flag, so the mark tells that a number was out of its
    // table but not which of the two.
    bool outOfTable = false;
    const auto type = enumerationFromWire<TextMessageType>(typeNumber, &outOfTable);
    const auto markup = enumerationFromWire<TextMarkupType>(markupNumber, &outOfTable);
    UpdateTextMessageRequest request(requestId, textMessageId, type, markup, text, properties);
    // Must come after construction, because the constructor has no parameter for the mark; without
    // this call the fallback value would look like one the sender had chosen.
    request.markOutOfTableEnumeration(outOfTable);
    return request;
}

ArgList UpdateTextMessageRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_textMessageId);
    // Type goes before markup, as fromArgs expects at positions 2 and 3. The numbers come from the
    // enumerations held, so an unknown number that was read is not sent on.
    args.append(m_textMessageType.intValue());
    args.append(m_textMarkupType.intValue());
    args.append(m_text);
    args.append(m_properties);
    return args;
}

QString UpdateTextMessageRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_textMessageId", m_textMessageId);
    builder.add("m_textMessageType.name()", m_textMessageType.name());
    builder.add("m_textMarkupType.name()", m_textMarkupType.name());
    // The text goes in whole, whereas the properties are shown only by their size.
    builder.add("m_text", m_text);
    builder.add("m_properties.size()", m_properties.size());
    return builder.toString();
}
}
