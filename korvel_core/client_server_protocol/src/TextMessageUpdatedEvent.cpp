/*
 * Converts a changed text message to an argument list and back. fromArgs undoes toArgs in two
 * stages: it takes element 0 as bytes, then decodes those bytes into a TextMessage. A failure at
 * either stage is logged and gives the null event of the default constructor, so a caller must
 * look at isNull() before it uses the message.
 */
#include "TextMessageUpdatedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::TextMessageUpdatedEvent;
}

TextMessageUpdatedEvent::TextMessageUpdatedEvent()
    : NetworkMessage(kType, true)
{
}

TextMessageUpdatedEvent::TextMessageUpdatedEvent(const TextMessage& textMessage)
    : NetworkMessage(kType, false)
    , m_textMessage(textMessage)
{
}

TextMessageUpdatedEvent TextMessageUpdatedEvent::fromArgs(const ArgList& args)
{
    QByteArray textMessageBytes;
    if (!args.read(0, &textMessageBytes)) {
        logWrongArgs(kType, args);
        return TextMessageUpdatedEvent();
    }
    TextMessage textMessage;
    // Bytes that are present but do not decode end like a missing element, so a partly filled
    // textMessage never leaves this function.
    if (!TextMessageSerializer::fromByteArray(textMessageBytes, &textMessage)) {
        logWrongArgs(kType, args);
        return TextMessageUpdatedEvent();
    }
    return TextMessageUpdatedEvent(textMessage);
}

ArgList TextMessageUpdatedEvent::toArgs() const
{
    ArgList args;
    args.append(TextMessageSerializer::toByteArray(m_textMessage));
    // Part of the wire form: always present, always empty, never read.
    args.append(QByteArray());
    return args;
}

QString TextMessageUpdatedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_textMessage.toString()", m_textMessage.toString());
    return builder.toString();
}
}
