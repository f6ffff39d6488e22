#pragma once

// Whether a browser request comes from another site's page: its "Origin" header is present and is
// not this server's own address, https with the host and port the request's "Host" names. Only the
// session cookie rides along with such requests on its own, so cookie-authenticated writes and
// the event stream's upgrade are refused for them; a script that sends a Bearer or Basic
// credential knows it already. Any thread.

#include <QString>

namespace http_request_processor_impl
{

// `origin` empty: not foreign. "null" and anything unreadable are foreign.
bool isForeignOrigin(const QString& origin, const QString& host);

} // namespace http_request_processor_impl
