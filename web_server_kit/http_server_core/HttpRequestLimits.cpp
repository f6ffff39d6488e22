#include "HttpRequestLimits.h"

#include "HttpResponse.h"

#include <QIODevice>

qint64 HttpRequestLimits::bodyLimit(HttpRequestMethod method, const QString& path, const HttpHeaders& headers) const
{
    return m_bodyLimit ? m_bodyLimit(method, path, headers) : kDefaultMaxBodySize;
}

void HttpRequestLimits::writeRefusal(HttpResponse* response, int statusCode, const QString& text) const
{
    response->setStatusCode(statusCode);
    if (m_refusalWriter) {
        m_refusalWriter(response, statusCode, text);
        return;
    }
    response->setContentType(QStringLiteral("text/plain; charset=utf-8"));
    response->send(text.toUtf8());
}

bool HttpRequestLimits::reserve(qint64 bytes)
{
    if (bytes > m_maxBodyBytesInMemory - m_bodyBytesInMemory)
        return false;
    m_bodyBytesInMemory += bytes;
    return true;
}

void HttpRequestLimits::release(qint64 bytes)
{
    if (bytes <= 0)
        return;
    m_bodyBytesInMemory -= qMin(bytes, m_bodyBytesInMemory);
    emit released();
}
