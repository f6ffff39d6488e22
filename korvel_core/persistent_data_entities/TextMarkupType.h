#pragma once

// The format of a message text.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_TEXT_MARKUP_TYPE_VALUES(X) \
    X(TextPlain, 1)                       \
    X(TextHtml, 2)                        \
    X(TextMarkdown, 3)                    \
    X(TextCode, 4)                        \
    X(TextLatex, 5)

class TextMarkupType
{
    KORVEL_ENUMERATION(TextMarkupType, qint8, KORVEL_TEXT_MARKUP_TYPE_VALUES)
};

#undef KORVEL_TEXT_MARKUP_TYPE_VALUES
