/*
 * Scans a message once and rewrites what could break a log line. Text without a backslash or
 * control character is returned as it came; otherwise the untouched start is copied and the rest
 * is handled one unit or one backslash pair at a time.
 */
#include "MessageText.h"

namespace application_logger_impl
{
namespace
{
bool needsEscape(char16_t c)
{
    // Besides the ASCII controls these are Unicode's next line, line separator and paragraph
    // separator, which some readers show as line breaks.
    return (c < 0x20 && c != u'\t') || c == 0x7f || c == 0x85 || c == 0x2028 || c == 0x2029;
}

void appendEscaped(QString& out, char16_t c)
{
    switch (c) {
    case u'\n': out += u"\\n"; return;
    case u'\r': out += u"\\r"; return;
    default: break;
    }
    out += u"\\u";
    out += QString::number(c, 16).rightJustified(4, u'0');
}
}

QString MessageText::clean(const QString& raw)
{
    const qsizetype size = raw.size();
    const char16_t* data = reinterpret_cast<const char16_t*>(raw.constData());
    qsizetype i = 0;
    while (i < size && data[i] != u'\\' && !needsEscape(data[i]))
        ++i;
    if (i == size)
        return raw;

    QString out;
    out.reserve(size + 16);
    out.append(raw.constData(), i);
    while (i < size) {
        const char16_t c = data[i];
        // Both backslashes are consumed together. Taken singly, the second one in \\" would pair
        // with the quote and be dropped.
        if (c == u'\\' && i + 1 < size && data[i + 1] == u'\\') {
            out += u"\\\\";
            i += 2;
        } else if (c == u'\\' && i + 1 < size && data[i + 1] == u'"') {
            out += u'"';
            i += 2;
        } else {
            if (needsEscape(c))
                appendEscaped(out, c);
            else
                out += QChar(c);
            // A lone backslash passes through here unchanged, so an escape already made by Qt
            // stays as it is.
            ++i;
        }
    }
    return out;
}
}
