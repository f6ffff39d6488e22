#pragma once

// The JSON API's routes, one row each: the method, the path after "/api/v1/" with its named
// pieces, the handler class with the response class it reads (TypedReply.h; none for a route
// that reads nothing of its response), the largest body the route takes and whether it needs
// credentials. The dispatcher's lookup, the body limits read before a body, the authentication
// before a body, the ids the handlers read and the class of their responses all come from these
// rows, and so does the README's route list (a test holds it to them). Rows are tried in order;
// the first whose method and path match wins. Process-wide constants built on first use; main
// thread use.

#include <http_server_core/HttpRequestMethod.h>

#include <QHash>
#include <QList>
#include <QString>

class HttpRequest;

namespace http_request_processor_impl
{

class JsonRequestHandler;

struct JsonRoute
{
    HttpRequestMethod method;
    // Literal text, "{name}" for a decimal id and "<name>" for one piece of other text.
    QString path;
    JsonRequestHandler* (*create)();
    qint64 bodyLimit;
    bool needsAuthentication;
};

// The route a request's method and path name, with the text of each named piece.
struct JsonRouteMatch
{
    const JsonRoute* route = nullptr;
    QHash<QString, QString> pieces;
};

const QList<JsonRoute>& jsonRoutes();

// `path` is the whole request path ("/api/v1/..."); no route for any other.
JsonRouteMatch matchJsonRoute(HttpRequestMethod method, const QString& path);
JsonRouteMatch matchJsonRoute(const HttpRequest* request);

// The body limit of the route the path names, taken from a row of another method when none of
// its own matches; the JSON API's default for any other path.
qint64 jsonBodyLimit(HttpRequestMethod method, const QString& path);

// The route as the README lists it: "GET attachments/ID/NAME".
QString jsonRouteText(const JsonRoute& route);

} // namespace http_request_processor_impl
