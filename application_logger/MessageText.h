#pragma once

// Turns the text of a Qt message into the text of a log event. Any thread; no state.
//
// Values streamed with quoting arrive escaped by Qt ("a\nb" for a text holding a line break,
// "C:\\new" for a real backslash). The result never holds a raw control character, so text from
// outside cannot start a line of its own: line breaks and other control characters (tab aside)
// come out as escapes, whether Qt escaped them or they arrived raw. An escaped backslash stays
// as it was and never joins the character after it into an escape; an escaped double quote
// becomes a plain one.

#include <QString>

namespace application_logger_impl
{
class MessageText
{
public:
    static QString clean(const QString& raw);
};
}
