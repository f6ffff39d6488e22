#pragma once

// The priority of a text message.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_TEXT_MESSAGE_PRIORITY_VALUES(X) \
    X(Blocker, 0)                              \
    X(Critical, 1)                             \
    X(High, 2)                                 \
    X(Normal, 3)                               \
    X(Low, 4)                                  \
    X(Trivial, 5)

class TextMessagePriority
{
    KORVEL_ENUMERATION(TextMessagePriority, qint8, KORVEL_TEXT_MESSAGE_PRIORITY_VALUES)
};

#undef KORVEL_TEXT_MESSAGE_PRIORITY_VALUES
