#pragma once

// Parser of outside bytes: the checks that let this server and any proxy in front of it agree on
// where each request ends (RFC 9112). A request that fails one is answered with the fault's status
// (400, or 413 for a length no reader could hold) and its connection then closes; the web layer
// never sees it. Plain functions; any thread.

#include "http_server_core/HttpHeader.h"
#include "http_server_core/HttpRequestMethod.h"

#include <QString>

namespace http_server_core_impl
{
struct HttpFramingFault
{
    int statusCode = 0;
    QString text;

    bool isNull() const { return statusCode == 0; }
};

// One request header line without its CR LF: folded (it begins with white space), a NUL or a CR
// anywhere in it, white space between the field name and its colon, or a name that is no token.
// Empty when none of these holds; a line without any colon is left to the header reader.
QString headerLineFault(const QByteArray& line);

// The framing headers of a request once all are read: a Transfer-Encoding of any kind (this server
// decodes none), a Content-Length that is not all digits or two that differ, a body announced on a
// method that takes none, a missing Host (from HTTP/1.1 on) or more than one Host.
HttpFramingFault requestFramingFault(HttpRequestMethod method, const QString& version, const HttpHeaders& headers);
}
