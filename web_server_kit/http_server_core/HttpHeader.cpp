/*
 * Keeps headers in one ordered list and answers each lookup by walking it from the front. The free
 * functions match names exactly, while the methods of HttpHeaders go through sameName() and ignore
 * case. Readers such as contentLength() and multipartFormDataBoundary() build on header(), so with
 * duplicates they see the first one.
 */
#include "HttpHeader.h"

namespace
{
// Case-insensitive without building lower-case copies: lookups run several times per request.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
}

HttpHeader findByName(const QList<HttpHeader>& list, const QString& name)
{
    for (const HttpHeader& item : list) {
        if (item.name == name)
            return item;
    }
    return {};
}

bool containsName(const QList<HttpHeader>& list, const QString& name)
{
    // Works because a found item carries isNull false even when its value is empty.
    return !findByName(list, name).isNull;
}

QString HttpHeaders::header(const QString& name) const
{
    for (const HttpHeader& header : m_headers) {
        if (sameName(header.name, name))
            return header.value;
    }
    // An absent header and one with an empty value look the same here; hasHeader() tells them
    // apart.
    return {};
}

bool HttpHeaders::hasHeader(const QString& name) const
{
    for (const HttpHeader& header : m_headers) {
        if (sameName(header.name, name))
            return true;
    }
    return false;
}

void HttpHeaders::setHeader(const QString& name, const QString& value)
{
    // Drops all duplicates first, so exactly one remains, now at the end of the list;
    // replaceHeader() is the one that keeps the position.
    removeHeader(name);
    addHeader(name, value);
}

void HttpHeaders::addHeader(const QString& name, const QString& value)
{
    m_headers.append(HttpHeader(name, value));
}

void HttpHeaders::replaceHeader(const QString& name, const QString& value)
{
    const auto first = std::find_if(m_headers.begin(), m_headers.end(),
                                    [&](const HttpHeader& header) { return sameName(header.name, name); });
    if (first == m_headers.end())
        return addHeader(name, value);
    first->value = value;
    // Kept as an index for the loop, which runs from the back so that a removal never shifts an
    // entry still to be visited. For A, X, B, X and name X, at is 1: entry 3 goes, entry 2 stays,
    // and the loop ends before the updated one.
    const qsizetype at = first - m_headers.begin();
    for (qsizetype i = m_headers.size() - 1; i > at; --i) {
        if (sameName(m_headers[i].name, name))
            m_headers.removeAt(i);
    }
}

void HttpHeaders::removeHeader(const QString& name)
{
    m_headers.removeIf([&](const HttpHeader& header) { return sameName(header.name, name); });
}

qint64 HttpHeaders::contentLength() const
{
    bool ok = false;
    // Digits too large for 64 bits clear ok as well and so end as -1.
    const qint64 length = header(QStringLiteral("Content-Length")).toLongLong(&ok, 10);
    return ok ? length : -1;
}

QByteArray HttpHeaders::multipartFormDataBoundary() const
{
    const QString type = contentType();
    const QStringList pieces = type.split(QLatin1Char(';'));
    if (pieces.size() < 2 || pieces.first().trimmed().compare(QLatin1String("multipart/form-data"), Qt::CaseInsensitive) != 0)
        return {};
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // Splits at the first "=" only, so a boundary may itself contain one: boundary="a=b" gives
        // a=b.
        const qsizetype equals = pieces[i].indexOf(QLatin1Char('='));
        if (equals < 0 || pieces[i].left(equals).trimmed().compare(QLatin1String("boundary"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = pieces[i].mid(equals + 1).trimmed();
        // The size check keeps a lone quote, which both starts and ends the text, from being cut.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value.toLatin1();
    }
    return {};
}

QByteArray HttpHeaders::toByteArray() const
{
    QByteArray text;
    // The empty line that ends a header block is not added here.
    for (const HttpHeader& header : m_headers)
        text += header.name.toUtf8() + ": " + header.value.toUtf8() + "\r\n";
    return text;
}
