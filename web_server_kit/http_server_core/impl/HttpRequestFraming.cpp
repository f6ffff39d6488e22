/*
 * Checks that the end of a request can be worked out in one way only, first line by line and then
 * over the finished header list. headerLineFault() looks at the raw bytes of one line and answers
 * with a text, while requestFramingFault() needs the complete headers, because repeated or absent
 * ones show only then. In both, an empty result means that nothing was found, and the first fault
 * met is the one reported. No state is kept between calls.
 */
#include "HttpRequestFraming.h"

namespace http_server_core_impl
{
namespace
{
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t';
}

bool isTokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isAllDigits(const QString& text)
{
    // Without this test an empty value would pass the loop below and count as a number.
    if (text.isEmpty())
        return false;
    // Only ASCII digits pass, so "+5" and "-5" are refused here although toLongLong() would read
    // them.
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Optional white space around a field value is not part of it.
QString withoutWhiteSpace(const QString& value)
{
    qsizetype first = 0, end = value.size();
    while (first < end && (value[first] == QLatin1Char(' ') || value[first] == QLatin1Char('\t')))
        ++first;
    while (end > first && (value[end - 1] == QLatin1Char(' ') || value[end - 1] == QLatin1Char('\t')))
        --end;
    return value.mid(first, end - first);
}

HttpFramingFault badRequest(const QString& text)
{
    return {400, text};
}
}

QString headerLineFault(const QByteArray& line)
{
    if (!line.isEmpty() && isWhiteSpace(line.front()))
        return QStringLiteral("A header line begins with white space: folded header lines are not accepted.");
    if (line.contains('\0'))
        return QStringLiteral("A header line holds a NUL byte.");
    if (line.contains('\r'))
        return QStringLiteral("A header line holds a CR that does not end it.");
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return {};
    // In "Host : a" the colon is at index 5 and the space at index 4, so the line is refused.
    if (colon > 0 && isWhiteSpace(line[colon - 1]))
        return QStringLiteral("A header field name is followed by white space before its colon.");
    // A line that starts with its colon gives an empty name. It needs its own test, since all_of
    // is true for an empty range.
    const QByteArrayView name(line.constData(), colon);
    if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isTokenCharacter))
        return QStringLiteral("A header field name holds a character that is not allowed in it.");
    return {};
}

HttpFramingFault requestFramingFault(HttpRequestMethod method, const QString& version, const HttpHeaders& headers)
{
    int hosts = 0;
    QString length;
    for (const HttpHeader& header : headers.list()) {
        if (header.name.compare(QLatin1String("Transfer-Encoding"), Qt::CaseInsensitive) == 0)
            return badRequest(QStringLiteral("Transfer-Encoding is not accepted: send the body with a Content-Length."));
        if (header.name.compare(QLatin1String("Host"), Qt::CaseInsensitive) == 0)
            ++hosts;
        if (header.name.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) != 0)
            continue;
        const QString value = withoutWhiteSpace(header.value);
        if (!isAllDigits(value))
            return badRequest(QStringLiteral("The Content-Length is not a number of bytes."));
        // Values are compared as text: "5" twice passes, "5" and "05" do not. A null length means
        // none has been seen yet, as an accepted value has at least one digit.
        if (!length.isNull() && value != length)
            return badRequest(QStringLiteral("The request has Content-Length headers that differ."));
        length = value;
    }
    if (hosts > 1)
        return badRequest(QStringLiteral("The request has more than one Host header."));
    // Every version text other than exactly HTTP/1.0 needs a Host.
    if (hosts == 0 && version != QLatin1String("HTTP/1.0"))
        return badRequest(QStringLiteral("The request has no Host header."));
    if (length.isNull())
        return {};
    // The text is all digits by now, so a failed conversion can only mean overflow:
    // 9223372036854775807 still fits, one more gives 413.
    bool fits = false;
    const qint64 bytes = length.toLongLong(&fits, 10);
    if (!fits)
        return {413, QStringLiteral("The request body is too large.")};
    // A length of 0 announces no body, so it is accepted with any method.
    if (bytes > 0 && !method.mayHaveBody())
        return badRequest(QStringLiteral("A %1 request carries no body.").arg(method.name().toUpper()));
    return {};
}
}
