/*
 * Turns the route table into anchored regular expressions and finds the row that a request's
 * method and path name. The table and the compiled expressions are two lists built once, on first
 * use, and paired by index: row i of jsonRoutes() is matched by entry i of compiledRoutes(). A
 * lookup strips the API prefix, skips rows of other methods, tries the expressions in table order
 * and hands back a pointer into the table with the captured pieces. The body limit lookup goes
 * through the same match first and falls back to the path alone.
 */
#include "JsonRoutes.h"

#include "FileJsonRequestHandlers.h"
#include "QueryJsonRequestHandlers.h"
#include "SessionJsonRequestHandlers.h"
#include "ShareFilesJsonRequestHandler.h"
#include "TextMessageJsonRequestHandlers.h"
#include "TypedReply.h"

#include <http_request_processor/HttpRequestProcessor.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/OptionMessages.h>
#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <http_server_core/HttpRequest.h>

#include <QRegularExpression>

#include <type_traits>

namespace http_request_processor_impl
{
namespace
{

// A handler that reads its response gets it as the class the row names (TypedReply.h).
template <typename Handler, typename Reply = void>
JsonRequestHandler* make()
{
    // The choice has to be made at compile time: a plain runtime if would also instantiate
    // TypedReplyHandler with void as its response class. Each instantiation of make is a plain
    // function without arguments, so its address fits the row's create pointer, and each call
    // makes a new handler.
    if constexpr (std::is_void_v<Reply>)
        return new Handler();
    else
        return new TypedReplyHandler<Handler, Reply>();
}

// The trailing slash is part of the prefix, so what remains after it is relative, as the rows
// write it, and "/api/v1" alone names no route.
const QString& apiPrefix()
{
    static const QString prefix = QStringLiteral("/api/v1/");
    return prefix;
}

// A few KiB for the routes anyone may call, a message's text for the message routes, the shared
// files for share-files (which go to temporary files), and little for the rest.
constexpr qint64 kSession = HttpRequestProcessor::kSessionBodyLimit;
constexpr qint64 kJson = HttpRequestProcessor::kJsonBodyLimit;
constexpr qint64 kMessage = HttpRequestProcessor::kMessageBodyLimit;
constexpr qint64 kShareFiles = HttpRequestProcessor::kShareFilesBodyLimit;

// Builds the expression piece by piece: literal text is escaped, "{name}" becomes a named group of
// digits and "<name>" a named group of anything but a slash.
// "attachments/{attachmentId}/<fileName>" thus accepts "attachments/7/a.png" with attachmentId "7"
// and fileName "a.png", but neither "attachments/x/a.png" nor "attachments/7/b/a.png". Names
// become group names, so one path must not use a name twice.
QString patternOf(const QString& path)
{
    static const QRegularExpression piece(QStringLiteral("\\{(\\w+)\\}|<(\\w+)>"));
    QString pattern = QStringLiteral("^");
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : piece.globalMatch(path)) {
        pattern += QRegularExpression::escape(path.mid(done, match.capturedStart() - done));
        // Group 1 took part in the match only for the brace form; otherwise the name is in group
        // 2.
        pattern += match.hasCaptured(1) ? QStringLiteral("(?<%1>\\d+)").arg(match.captured(1))
                                        : QStringLiteral("(?<%1>[^/]+)").arg(match.captured(2));
        done = match.capturedEnd();
    }
    // The text after the last piece, or the whole path when it has none: "login" gives "^login$".
    // Without the two anchors "rooms" would also match inside "rooms/5/messages".
    return pattern + QRegularExpression::escape(path.mid(done)) + QLatin1Char('$');
}

// Keeps one expression for every row, in the same order; leaving out or reordering an entry here
// would pair paths with the wrong handlers.
const QList<QRegularExpression>& compiledRoutes()
{
    static const QList<QRegularExpression> compiled = [] {
        QList<QRegularExpression> list;
        for (const JsonRoute& route : jsonRoutes())
            list.append(QRegularExpression(patternOf(route.path)));
        return list;
    }();
    return compiled;
}

} // namespace

const QList<JsonRoute>& jsonRoutes()
{
    using M = HttpRequestMethod;
    using namespace client_server_protocol;
    // As the rows stand, no two of the same method match the same path, since a piece never spans
    // a slash. A new row that overlaps an earlier one of its method is reached only for the paths
    // the earlier one rejects.
    static const QList<JsonRoute> routes{
        {M::Post, QStringLiteral("login"), make<PostLoginJsonRequestHandler, LoginResponse>, kSession, false},
        {M::Get, QStringLiteral("server-health"), make<GetServerHealthJsonRequestHandler, ServerHealthResponse>, kJson, true},
        {M::Get, QStringLiteral("rooms"), make<GetRoomsJsonRequestHandler, UsersToRoomsChartResponse>, kJson, true},
        {M::Get, QStringLiteral("users"), make<GetUsersJsonRequestHandler, UsersToRoomsChartResponse>, kJson, true},
        {M::Post, QStringLiteral("rooms/{roomId}/messages"), make<PostTextMessageJsonRequestHandler>, kMessage, true},
        {M::Get, QStringLiteral("rooms/{roomId}/messages"),
         make<GetTextMessagesJsonRequestHandler, TextMessagesInRoomResponse>, kMessage, true},
        {M::Post, QStringLiteral("messages/{messageId}/read"), make<ReadTextMessageJsonRequestHandler>, kJson, true},
        {M::Post, QStringLiteral("share-files"), make<ShareFilesJsonRequestHandler>, kShareFiles, true},
        {M::Post, QStringLiteral("logout"), make<PostLogoutJsonRequestHandler>, kSession, true},
        {M::Get, QStringLiteral("status"), make<GetStatusJsonRequestHandler>, kJson, true},
        {M::Get, QStringLiteral("attachments/{attachmentId}"),
         make<GetAttachmentJsonRequestHandler, AttachmentsResponse>, kJson, true},
        {M::Get, QStringLiteral("attachments/{attachmentId}/<fileName>"),
         make<GetAttachmentJsonRequestHandler, AttachmentsResponse>, kJson, true},
        {M::Get, QStringLiteral("users/{userId}/thumbnail.jpg"),
         make<GetUserThumbnailRequestHandler, UserThumbnailsResponse>, kJson, true},
        {M::Get, QStringLiteral("messages/{messageId}/comments"),
         make<GetCommentsJsonRequestHandler, TextMessagesInRoomResponse>, kMessage, true},
        {M::Post, QStringLiteral("messages/{messageId}/comments"), make<PostCommentJsonRequestHandler>, kMessage, true},
    };
    return routes;
}

// POST "/api/v1/rooms/42/messages" is cut to "rooms/42/messages" and gives the POST messages row
// with pieces {roomId: "42"}. The returned route pointer stays valid because the table is a static
// that is never changed. A null route means either an unknown path or a known path with another
// method; the result doesn't tell which.
JsonRouteMatch matchJsonRoute(HttpRequestMethod method, const QString& path)
{
    if (!path.startsWith(apiPrefix()))
        return {};
    const QString relative = path.mid(apiPrefix().size());
    const QList<JsonRoute>& routes = jsonRoutes();
    for (qsizetype i = 0; i < routes.size(); ++i) {
        if (!(routes.at(i).method == method))
            continue;
        const QRegularExpression& expression = compiledRoutes().at(i);
        const QRegularExpressionMatch match = expression.match(relative);
        if (!match.hasMatch())
            continue;
        JsonRouteMatch result{&routes.at(i), {}};
        for (const QString& name : expression.namedCaptureGroups()) {
            // The list is indexed by group number and has an empty name for unnamed groups, among
            // them group 0, the whole match.
            if (!name.isEmpty())
                result.pieces.insert(name, match.captured(name));
        }
        return result;
    }
    return {};
}

JsonRouteMatch matchJsonRoute(const HttpRequest* request)
{
    return matchJsonRoute(request->method(), request->path());
}

// A request whose method has no row still gets the limit of its path: GET "/api/v1/share-files"
// takes the limit of the POST row. "/api/v1/nothing", or a path without the prefix, ends at kJson.
qint64 jsonBodyLimit(HttpRequestMethod method, const QString& path)
{
    if (const JsonRoute* route = matchJsonRoute(method, path).route)
        return route->bodyLimit;
    if (path.startsWith(apiPrefix())) {
        const QString relative = path.mid(apiPrefix().size());
        for (qsizetype i = 0; i < jsonRoutes().size(); ++i) {
            // Methods need no comparison here, as the lookup above has already failed for the rows
            // of this method. Where several rows share the path, the first one's limit counts.
            if (compiledRoutes().at(i).match(relative).hasMatch())
                return jsonRoutes().at(i).bodyLimit;
        }
    }
    return kJson;
}

QString jsonRouteText(const JsonRoute& route)
{
    static const QRegularExpression id(QStringLiteral("\\{\\w+\\}"));
    static const QRegularExpression text(QStringLiteral("<\\w+>"));
    QString path = route.path;
    // Works on a copy, so the table's path keeps its placeholders; "rooms/{roomId}/messages" with
    // POST reads "POST rooms/ID/messages".
    path.replace(id, QStringLiteral("ID")).replace(text, QStringLiteral("NAME"));
    return route.method.name().toUpper() + QLatin1Char(' ') + path;
}

} // namespace http_request_processor_impl
