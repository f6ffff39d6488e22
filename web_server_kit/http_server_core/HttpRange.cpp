/*
 * Reads the offset a client wants to resume from and writes the response headers that match it,
 * with the null range meaning the whole body.
 */
#include "HttpRange.h"

#include <QRegularExpression>

HttpRange HttpRange::fromHeaders(const HttpHeaders& headers)
{
    if (!headers.hasHeader(QStringLiteral("Range")))
        return {};
    return parse(headers.header(QStringLiteral("Range")));
}

HttpRange HttpRange::parse(const QString& text)
{
    // Static, so the pattern is compiled once.
    static const QRegularExpression pattern(QStringLiteral("bytes=(\\d+)-"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    bool ok = false;
    const qint64 first = match.captured(1).toLongLong(&ok, 10);
    if (!ok)
        return {};
    return HttpRange{false, first};
}

void HttpRange::writeHeaders(HttpHeaders& headers, qint64 totalSize) const
{
    if (isNull)
        return;
    // The last position is inclusive: first 100 of 1000 bytes gives "bytes 100-999/1000" and a
    // length of 900. This presumes first is below totalSize.
    headers.setHeader(QStringLiteral("Content-Range"), QStringLiteral("bytes %1-%2/%3").arg(first).arg(totalSize - 1).arg(totalSize));
    headers.setHeader(QStringLiteral("Content-Length"), QString::number(totalSize - first));
}
