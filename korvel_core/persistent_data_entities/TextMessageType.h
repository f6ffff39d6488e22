#pragma once

// The kind of a text message: a post, an issue or a meeting (16 bits wide).
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_TEXT_MESSAGE_TYPE_VALUES(X) \
    X(Regular, 0)                          \
    X(Issue, 256)                          \
    X(Meeting, 512)

class TextMessageType
{
    KORVEL_ENUMERATION(TextMessageType, qint16, KORVEL_TEXT_MESSAGE_TYPE_VALUES)
};

#undef KORVEL_TEXT_MESSAGE_TYPE_VALUES
