/*
 * Converts a user's typing state in a room to an argument list of three or four elements and back.
 * The value -1 for the edited message stands for an absent fourth element, and toArgs and fromArgs
 * must agree on it. An unreadable element, the optional one included, is logged and gives the null
 * broadcast.
 */
#include "TypingStateBroadcast.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::TypingStateBroadcast;
}

TypingStateBroadcast::TypingStateBroadcast()
    : NetworkMessage(kType, true)
{
}

TypingStateBroadcast::TypingStateBroadcast(qint64 userId, qint64 roomId, bool isTyping, qint64 editingTextMessageId)
    : NetworkMessage(kType, false)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_isTyping(isTyping)
    , m_editingTextMessageId(editingTextMessageId)
{
}

TypingStateBroadcast TypingStateBroadcast::fromArgs(const ArgList& args)
{
    qint64 userId = 0;
    qint64 roomId = 0;
    bool isTyping = false;
    // This start value survives when the list has only three elements, so it must equal the value
    // that toArgs leaves out.
    qint64 editingTextMessageId = -1;
    if (!args.read(0, &userId) || !args.read(1, &roomId) || !args.read(2, &isTyping)) {
        logWrongArgs(kType, args);
        return TypingStateBroadcast();
    }
    // The count separates an absent element from an unreadable one: absence is accepted, but a
    // fourth element that does not read rejects the whole message.
    if (args.count() > 3 && !args.read(3, &editingTextMessageId)) {
        logWrongArgs(kType, args);
        return TypingStateBroadcast();
    }
    return TypingStateBroadcast(userId, roomId, isTyping, editingTextMessageId);
}

ArgList TypingStateBroadcast::toArgs() const
{
    ArgList args;
    args.append(qint64(m_userId));
    args.append(qint64(m_roomId));
    args.append(m_isTyping);
    // User 5 typing in room 8 gives [5, 8, true] for a new message and [5, 8, true, 42] for an
    // edit of message 42. Only -1 is left out; an id of 0 would be written.
    if (m_editingTextMessageId != -1)
        args.append(qint64(m_editingTextMessageId));
    return args;
}

QString TypingStateBroadcast::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    builder.add("m_roomId", m_roomId);
    builder.add("m_isTyping", m_isTyping);
    builder.add("m_editingTextMessageId", m_editingTextMessageId);
    return builder.toString();
}
}
