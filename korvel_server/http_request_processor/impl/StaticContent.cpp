/*
 * Answers paths that are "/" or carry one of a few endings, from the compiled-in resources when
 * webRootDir is empty and from that folder otherwise. serveStaticContent returns false without
 * touching the response when the path is no static form; once the pattern matches, it replies and
 * returns true, with 404 or 500 for a failure. The built-in index page has its two links filled in
 * on each request, while a folder's page is sent as it is.
 */
#include "StaticContent.h"

#include <http_server_core/HttpRequest.h>
#include <http_server_core/HttpRequestContext.h>
#include <http_server_core/HttpResponse.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace http_request_processor_impl
{
namespace
{

// The welcome page's link <a href="{{placeholder}}">text</a> to the address in the environment
// variable; only its text when the variable is unset or empty, so no link leads nowhere.
QString withLink(QString page, const QString& placeholder, const char* variable)
{
    const QRegularExpression link(QStringLiteral("<a href=\"\\{\\{%1\\}\\}\">([^<]*)</a>").arg(placeholder));
    const QRegularExpressionMatch match = link.match(page);
    if (!match.hasMatch())
        return page;
    const QString address = qEnvironmentVariable(variable);
    const QString text = match.captured(1);
    // Both values go in by one arg call, so a %2 inside the address is not taken for a
    // placeholder. The address is escaped for its attribute; the text is page markup already.
    return page.replace(match.capturedStart(), match.capturedLength(),
                        address.isEmpty() ? text
                                          : QStringLiteral("<a href=\"%1\">%2</a>").arg(htmlEscaped(address), text));
}

QByteArray resourceBytes(const QString& path)
{
    QFile file(QStringLiteral(":/http_request_processor_impl") + path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (path == QLatin1String("/index.html")) {
        QString page = QString::fromUtf8(bytes);
        page = withLink(page, QStringLiteral("clientLink"), "KORVEL_CLIENT_DOWNLOAD_URL");
        page = withLink(page, QStringLiteral("webApiLink"), "KORVEL_WEB_API_DOCUMENTATION_URL");
        bytes = page.toUtf8();
    }
    return bytes;
}

// The slash keeps siblings out: /srv/web2/a.js does not count as inside /srv/web, nor does the
// folder itself.
bool isInside(const QString& path, const QString& folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

// Goes through the text once, so the ampersands it writes are not escaped again: a<b&c becomes
// a&lt;b&amp;c.
QString htmlEscaped(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '&': escaped += QLatin1String("&amp;"); break;
        case '"': escaped += QLatin1String("&quot;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Inserts the text as markup, so callers must escape whatever came from the request.
QString htmlPage(const QString& text)
{
    return QStringLiteral("<html>\r\n<body>\r\n") + text + QStringLiteral("\r\n</body>\r\n</html>\r\n");
}

void sendResourceNotFound(HttpRequestContext* context, const QString& path)
{
    context->response()->setStatusCode(404);
    context->response()->send((QStringLiteral("Resource not found: ") + path).toUtf8());
}

bool serveStaticContent(HttpRequestContext* context, const QString& webRootDir)
{
    // "." is unescaped as the pattern has always been written: any character before the ending.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("^/$|^\\S+.html$|^\\S+.js$|^\\S+.css$|^\\S+.ico$")));
    QString path = context->request()->path();
    if (!pattern.match(path).hasMatch())
        return false;
    if (path == QLatin1String("/"))
        path = QStringLiteral("/index.html");
    HttpResponse* response = context->response();
    if (webRootDir.isEmpty()) {
        const QByteArray bytes = resourceBytes(path);
        if (bytes.isEmpty()) {
            sendResourceNotFound(context, path);
        } else {
            response->setStatusCode(200);
            response->send(bytes);
        }
        return true;
    }
    const QString root = QDir::cleanPath(QDir(webRootDir).absolutePath());
    // Resolves ".." before the check: with root /srv/web, /../x.js becomes /srv/x.js and is
    // refused, while /a/../b.js becomes /srv/web/b.js and passes.
    const QString filePath = QDir::cleanPath(root + QLatin1Char('/') + path);
    const QFileInfo info(filePath);
    // Symbolic links must not lead out of the folder either.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // A missing file has no canonical path, so it skips that test and gets its 404 from isFile.
    // The canonical path is held against the canonical root, as the root itself may lie behind a
    // link.
    const bool inside = isInside(filePath, root)
                        && (!info.exists() || isInside(info.canonicalFilePath(), canonicalRoot));
    if (!inside || !info.isFile()) {
        // The page names what was asked for; only the log knows where that was looked for.
        qWarning().noquote() << "Static resource not found:" << filePath;
        response->setStatusCode(404);
        response->send(htmlPage(QStringLiteral("Resource not found: ") + htmlEscaped(path)).toUtf8());
        return true;
    }
    auto* file = new QFile(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        // Nothing has taken the file over yet, so it is deleted here; on success it goes to the
        // response.
        delete file;
        qWarning().noquote() << "Cannot read static file:" << filePath;
        response->setStatusCode(500);
        response->send(htmlPage(QStringLiteral("Cannot read file: ") + htmlEscaped(path)).toUtf8());
        return true;
    }
    // Streamed by the response writer, never loaded whole.
    response->setStatusCode(200);
    response->setMessageBody(file);
    return true;
}

} // namespace http_request_processor_impl
