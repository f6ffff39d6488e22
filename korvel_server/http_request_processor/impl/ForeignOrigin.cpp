/*
 * Compares a request's origin with the server's own address by parsing both as strict URLs.
 * Whatever cannot be parsed or carries extra parts counts as foreign.
 */
#include "ForeignOrigin.h"

#include <QUrl>

namespace http_request_processor_impl
{

bool isForeignOrigin(const QString& origin, const QString& host)
{
    if (origin.isEmpty())
        return false;
    const QUrl from(origin, QUrl::StrictMode);
    const QUrl own(QStringLiteral("https://") + host, QUrl::StrictMode);
    if (host.isEmpty() || !from.isValid() || !own.isValid() || from.host().isEmpty())
        return true;
    // An origin is a scheme, a host and a port, nothing more.
    if (!from.path().isEmpty() || from.hasQuery() || from.hasFragment() || !from.userInfo().isEmpty()
        || !own.path().isEmpty() || !own.userInfo().isEmpty())
        return true;
    // A missing port counts as 443, so hosts "chat" and "chat:443" are equal, but "chat:8443"
    // differs.
    return from.scheme() != QLatin1String("https") || from.host().compare(own.host(), Qt::CaseInsensitive) != 0
           || from.port(443) != own.port(443);
}

} // namespace http_request_processor_impl
