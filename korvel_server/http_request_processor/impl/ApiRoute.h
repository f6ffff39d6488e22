#pragma once

// One route of the JSON API: a method and a pattern over the path after "/api/v1/". The route
// table is a set of process-wide constants built on first use. Main thread use.

#include <http_server_core/HttpRequestMethod.h>

#include <QRegularExpression>
#include <QString>

class HttpRequest;

namespace http_request_processor_impl
{

class ApiRoute
{
public:
    ApiRoute(HttpRequestMethod method, const QString& pattern) : m_method(method), m_pattern(pattern) {}

    // The path after "/api/v1/" when method and pattern match; otherwise a null string.
    QString relativePath(const HttpRequest* request) const;
    bool matches(const HttpRequest* request) const { return !relativePath(request).isNull(); }

private:
    HttpRequestMethod m_method;
    QRegularExpression m_pattern;
};

} // namespace http_request_processor_impl
