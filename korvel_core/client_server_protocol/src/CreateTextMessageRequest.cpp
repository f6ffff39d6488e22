/*
 * Converts a new text message to and from seven positional elements. fromArgs works in two stages:
 * it first reads the raw elements, where a failure logs the list and gives a default-constructed
 * request, and then turns the type and markup numbers into enumerations, where an unknown number
 * only marks the request. The mark is no element of the list, so toArgs does not pass it on.
 */
#include "CreateTextMessageRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
CreateTextMessageRequest::CreateTextMessageRequest()
    : Request(NetworkMessageType::CreateTextMessageRequest)
{
}

CreateTextMessageRequest::CreateTextMessageRequest(int requestId, qint64 roomId, qint64 parentTextMessageId,
                                                   TextMessageType textMessageType, TextMarkupType textMarkupType,
                                                   const QString& text, const QByteArray& properties)
    : Request(NetworkMessageType::CreateTextMessageRequest, requestId)
    , m_roomId(roomId)
    , m_parentTextMessageId(parentTextMessageId)
    , m_textMessageType(textMessageType)
    , m_textMarkupType(textMarkupType)
    , m_text(text)
    , m_properties(properties)
{
}

CreateTextMessageRequest CreateTextMessageRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    qint64 parentTextMessageId = 0;
    qint16 typeNumber = 0;
    qint8 markupNumber = 0;
    QString text;
    QByteArray properties;
    // The number variables are qint16 for the type and qint8 for the markup because the reads go
    // by the exact element type; changing a width breaks reading of lists already in use.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &parentTextMessageId)
        || !args.read(3, &typeNumber) || !args.read(4, &markupNumber) || !args.read(5, &text)
        || !args.read(6, &properties)) {
        logWrongArgs(NetworkMessageType::CreateTextMessageRequest, args);
        return CreateTextMessageRequest();
    }
    // One flag serves both conversions, so the mark says that a number was unknown but not which
    // of the two. It must start as false, since known numbers are to leave the request unmarked.
    bool outOfTable = false;
    const auto type = enumerationFromWire<TextMessageType>(typeNumber, &outOfTable);
    const auto markup = enumerationFromWire<TextMarkupType>(markupNumber, &outOfTable);
    CreateTextMessageRequest request(requestId, roomId, parentTextMessageId, type, markup, text, properties);
    // The constructor has no parameter for the mark, so it is set on the finished request before
    // that is returned.
    request.markOutOfTableEnumeration(outOfTable);
    return request;
}

ArgList CreateTextMessageRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_parentTextMessageId);
    // This and the markup number below must keep the widths that fromArgs reads.
    args.append(m_textMessageType.intValue());
    args.append(m_textMarkupType.intValue());
    args.append(m_text);
    args.append(m_properties);
    return args;
}

QString CreateTextMessageRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_roomId", m_roomId);
    builder.add("m_parentTextMessageId", m_parentTextMessageId);
    builder.add("m_textMessageType.name()", m_textMessageType.name());
    builder.add("m_textMarkupType.name()", m_textMarkupType.name());
    builder.add("m_text", m_text);
    builder.add("m_properties.length()", m_properties.size());
    return builder.toString();
}
}
