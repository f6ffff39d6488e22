/*
 * Carries a user session id between its raw bytes and the hexadecimal value of a cookie. Reading
 * finds the cookie by name and decodes it; a missing cookie and an undecodable one both come out
 * as an empty id, and only the second is logged.
 */
#include "KorvelUserSessionIdCookie.h"

#include <http_server_core/HttpRequest.h>
#include <http_server_core/HttpResponse.h>
#include <qtaux_core/prime/ByteArrayUtil.h>

namespace http_request_processor_impl
{

bool KorvelUserSessionIdCookie::decode(const QString& value, QByteArray* out)
{
    if (ByteArrayUtil::fromHex(value.toUtf8(), out))
        return true;
    // The value would be a session id: only its length goes to the log.
    qCritical().noquote() << "Cannot parse userSessionIdHex:" << QStringLiteral("<%1 characters>").arg(value.size());
    return false;
}

KorvelUserSessionIdCookie KorvelUserSessionIdCookie::getFrom(const QList<HttpCookie>& cookies)
{
    const HttpCookie cookie = findCookie(cookies, QLatin1String(kName));
    if (cookie.isNull())
        return {};
    QByteArray id;
    if (!decode(cookie.value(), &id))
        return {};
    return KorvelUserSessionIdCookie(id);
}

KorvelUserSessionIdCookie KorvelUserSessionIdCookie::getFrom(const HttpRequest* request)
{
    return getFrom(request->cookies());
}

void KorvelUserSessionIdCookie::writeTo(HttpResponse* response) const
{
    // Two hex digits per byte: the bytes 0A FF are written as "0aff".
    HttpCookie cookie(QLatin1String(kName), QString::fromLatin1(m_userSessionId.toHex()));
    cookie.setSecure(true);
    cookie.setHttpOnly(true);
    cookie.setSameSite(QStringLiteral("Strict"));
    // A browser sends the cookie back only for this path and those below it, so a route that reads
    // it has to stay under /api/v1.
    cookie.setPath(QStringLiteral("/api/v1"));
    response->addCookie(cookie);
}

} // namespace http_request_processor_impl
