/*
 * Reads and writes a broadcast request as six elements in a fixed sequence: id, recipients,
 * message type, markup type, text, properties. fromArgs first takes the raw values in that order,
 * then checks for a read error, and only then decodes the recipients and enumerations. toArgs must
 * append in the same sequence.
 */
#include "BroadcastTextMessageRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
BroadcastTextMessageRequest BroadcastTextMessageRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const QByteArray recipientBytes = reader.readByteArray();
    const qint16 typeNumber = reader.readInt16();
    const qint8 markupNumber = reader.readInt8();
    const QString text = reader.readString();
    const QByteArray properties = reader.readByteArray();
    // Checked once for all six reads, so none of the values above may be used before this point.
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::BroadcastTextMessageRequest, args);
        return BroadcastTextMessageRequest();
    }
    // Both conversions report into this one flag, so a single unknown number, type or markup, is
    // enough to mark the request.
    bool outOfTable = false;
    const auto type = enumerationFromWire<TextMessageType>(typeNumber, &outOfTable);
    const auto markup = enumerationFromWire<TextMarkupType>(markupNumber, &outOfTable);
    BroadcastTextMessageRequest request(requestId, TextMessageBroadcastRecipients::fromByteArray(recipientBytes), type,
                                        markup, text, properties);
    request.markOutOfTableEnumeration(outOfTable);
    return request;
}

ArgList BroadcastTextMessageRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_recipients.toByteArray());
    // Uncast, so the element widths follow the return types of intValue(); they have to agree with
    // readInt16 and readInt8 in fromArgs.
    args.append(m_textMessageType.intValue());
    args.append(m_textMarkupType.intValue());
    args.append(m_text);
    args.append(m_properties);
    return args;
}

QString BroadcastTextMessageRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_recipients.toString()", m_recipients.toString());
    builder.add("m_textMessageType.name()", m_textMessageType.name());
    builder.add("m_textMarkupType.name()", m_textMarkupType.name());
    builder.add("m_text", m_text);
    // Only the length is shown, while the text above is printed in full.
    builder.add("m_properties.length()", m_properties.size());
    return builder.toString();
}
}
