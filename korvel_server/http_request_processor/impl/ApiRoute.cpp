/*
 * Matches a request against one route, testing method and prefix before the pattern runs on the
 * remainder: "/api/v1/users/5" is matched as "users/5".
 */
#include "ApiRoute.h"

#include <http_server_core/HttpRequest.h>

namespace http_request_processor_impl
{

QString ApiRoute::relativePath(const HttpRequest* request) const
{
    static const QString prefix = QStringLiteral("/api/v1/");
    if (!(request->method() == m_method) || !request->path().startsWith(prefix))
        return {};
    const QString relative = request->path().mid(prefix.size());
    // Finds a match anywhere in the remainder unless the pattern anchors itself.
    if (!m_pattern.match(relative).hasMatch())
        return {};
    // An empty remainder must still read as a match.
    return relative.isNull() ? QString(QLatin1String("")) : relative;
}

} // namespace http_request_processor_impl
