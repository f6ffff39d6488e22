/*
 * Moves one text message id between a one-element argument list and the event object. fromArgs and
 * toArgs must agree on index 0, and the constructor chosen sets the null flag that toString
 * prints.
 */
#include "TextMessageDeletedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::TextMessageDeletedEvent;
}

TextMessageDeletedEvent::TextMessageDeletedEvent()
    : NetworkMessage(kType, true)
{
}

TextMessageDeletedEvent::TextMessageDeletedEvent(qint64 textMessageId)
    : NetworkMessage(kType, false)
    , m_textMessageId(textMessageId)
{
}

TextMessageDeletedEvent TextMessageDeletedEvent::fromArgs(const ArgList& args)
{
    qint64 textMessageId = 0;
    // A failed read gives the null event, so callers must test isNull() rather than the id: an id
    // of 0 that was read makes a non-null event.
    if (!args.read(0, &textMessageId)) {
        logWrongArgs(kType, args);
        return TextMessageDeletedEvent();
    }
    return TextMessageDeletedEvent(textMessageId);
}

ArgList TextMessageDeletedEvent::toArgs() const
{
    ArgList args;
    args.append(qint64(m_textMessageId));
    return args;
}

QString TextMessageDeletedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_textMessageId", m_textMessageId);
    return builder.toString();
}
}
