#pragma once

// Asks for one slice of one discussion level of a room (the top-level messages, or the replies
// under the top-level message parentTextMessageId, 0 for the top level): "Next" gives the smallest
// ids above the boundary, "Previous" the greatest ids below it, at most the limit of them; the
// boundary itself is never part of the slice. The limit is the client's; the answer is cut at the
// response budget whatever it says. By index, all six elements; the direction is a Bool on the
// wire, true for Next.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
struct TextMessagesInRoomDirection
{
    enum Direction : qint32
    {
        Previous = 0,
        Next = 1,
    };
};

namespace message_fields
{
struct NextFlag : Plain
{
    using Direction = TextMessagesInRoomDirection::Direction;
    static bool read(const ArgList& args, qint64 index, Direction* out)
    {
        bool isNext = false;
        if (!args.read(index, &isNext))
            return false;
        *out = isNext ? TextMessagesInRoomDirection::Next : TextMessagesInRoomDirection::Previous;
        return true;
    }
    static void write(ArgList& args, Direction direction) { args.append(direction == TextMessagesInRoomDirection::Next); }
    static void show(ToStringBuilder& builder, const char* label, Direction direction)
    {
        builder.add(QString::fromLatin1(label), direction == TextMessagesInRoomDirection::Next ? "Next" : "Previous");
    }
};
}

#define KORVEL_FIELDS_TextMessagesInRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                    \
    F(qint64, parentTextMessageId, 0, Plain)       \
    F(qint64, boundaryTextMessageId, 0, Plain)     \
    F(qint32, maxTextMessagesLimit, 0, Plain)      \
    F(Direction, direction, Previous, NextFlag)
KORVEL_REQUEST_CLASS_WITH_BASE(TextMessagesInRoomRequest, TextMessagesInRoomDirection)
}
