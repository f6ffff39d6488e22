#pragma once

// The start offset a request's "Range" header asks for; only the first range's start is honoured.
// A plain value.

#include "http_server_core/HttpHeader.h"

struct HttpRange
{
    bool isNull = true;
    qint64 first = 0;

    static HttpRange fromHeaders(const HttpHeaders& headers);
    // The first "bytes=<digits>-" anywhere in the text; the null range without one or when the
    // digits do not fit.
    static HttpRange parse(const QString& text);
    // "Content-Range" and "Content-Length" for a body of `totalSize` bytes from `first` on.
    void writeHeaders(HttpHeaders& headers, qint64 totalSize) const;
};
