#pragma once

// Static replies of the web layer: the compiled-in welcome page and stylesheet, or files of the
// "--web-root-dir" folder, never outside it. The welcome page's two links are settings: the
// environment variables KORVEL_CLIENT_DOWNLOAD_URL and KORVEL_WEB_API_DOCUMENTATION_URL; a link
// whose variable is unset is shown as its text alone. Main thread only.

#include <QString>

class HttpRequestContext;

namespace http_request_processor_impl
{

// True when the path is one of the static forms and a reply was made.
bool serveStaticContent(HttpRequestContext* context, const QString& webRootDir);
// The plain-text 404 of a missing resource.
void sendResourceNotFound(HttpRequestContext* context, const QString& path);

QString htmlPage(const QString& text);
QString htmlEscaped(const QString& text);

} // namespace http_request_processor_impl
