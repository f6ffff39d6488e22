/*
 * Turns a request target and its headers into the request object that handlers read. create() is
 * the usual way in: it cuts the path off the target, parses query items and cookies, and passes
 * everything to the constructor. The parsers are static and keep no state, so they can be used
 * without a request.
 */
#include "HttpRequest.h"

namespace
{
QString decodeQueryText(const QString& text)
{
    // Unescapes to bytes before reading them as UTF-8, since one character may span several
    // escapes: %C3%A9 becomes é. Trimming comes last and so also removes blanks that were escaped.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1())).trimmed();
}
}

// Stores the parts as given, without checking that path, query items and cookies agree with the
// uri.
HttpRequest::HttpRequest(QIODevice* tcpSocket, HttpRequestMethod method, const QString& path, const QString& uri,
                         const HttpHeaders& headers, const QList<HttpHeader>& queryItems,
                         const QList<HttpCookie>& cookies, const QByteArray& messageBody,
                         const HttpMultipartFormData& multipartFormData, QObject* parent)
    : QObject(parent),
      m_tcpSocket(tcpSocket),
      m_method(method),
      m_path(path),
      m_uri(uri),
      m_headers(headers),
      m_queryItems(queryItems),
      m_cookies(cookies),
      m_messageBody(messageBody),
      m_multipartFormData(multipartFormData)
{
}

HttpRequest* HttpRequest::create(QIODevice* tcpSocket, HttpRequestMethod method, const QString& uri,
                                 const HttpHeaders& headers, const QByteArray& messageBody,
                                 const HttpMultipartFormData& multipartFormData)
{
    // No parent is passed, so the caller owns the new object.
    return new HttpRequest(tcpSocket, method, pathOf(uri), uri, headers, parseQueryItems(uri), parseCookies(headers),
                           messageBody, multipartFormData);
}

QString HttpRequest::pathOf(const QString& uri)
{
    return uri.section(QLatin1Char('?'), 0, 0);
}

QList<HttpHeader> HttpRequest::parseQueryItems(const QString& uri)
{
    const QStringList pieces = uri.split(QLatin1Char('?'));
    if (pieces.size() < 2)
        return {};
    // Text after a second "?" is not part of the query.
    QString query = pieces[1];
    // Must come before the unescaping, or a literal plus sent as %2B would turn into a blank too.
    query.replace(QLatin1Char('+'), QLatin1Char(' '));
    QList<HttpHeader> items;
    for (const QString& piece : query.split(QLatin1Char('&'))) {
        const QStringList nameAndValue = piece.split(QLatin1Char('='));
        // Pieces without exactly one "=" are dropped: a=1&b&c=2=3 yields only a, while a= is kept
        // with an empty value.
        if (nameAndValue.size() != 2)
            continue;
        items.append(HttpHeader(decodeQueryText(nameAndValue[0]), decodeQueryText(nameAndValue[1])));
    }
    return items;
}

QList<HttpCookie> HttpRequest::parseCookies(const HttpHeaders& headers)
{
    QList<HttpCookie> cookies;
    for (const QString& piece : headers.cookie().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList nameAndValue = piece.split(QLatin1Char('='));
        if (nameAndValue.size() != 2)
            continue;
        // Trimming removes the blank that follows each ";" in "a=1; b=2". Unlike query items,
        // cookies are not percent-decoded.
        cookies.append(HttpCookie(nameAndValue[0].trimmed(), nameAndValue[1].trimmed()));
    }
    return cookies;
}

#include "moc_HttpRequest.cpp"
