/*
 * Answers the attachment and thumbnail routes in two steps: createRequest() turns the id in the
 * path into a protocol request, and reply() turns the protocol's response into HTTP. Errors and
 * attachment JSON go out through sendReply(), while file and picture bytes are written directly to
 * the context's HttpResponse, with headers and status set before the body.
 */
#include "FileJsonRequestHandlers.h"

#include "JsonForms.h"
#include "RequestOutcomeReply.h"

#include <korvel_server_core/KorvelServer.h>

#include <attachment_file_storage/AttachmentFileStorage.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserEngine.h>
#include <http_server_core/HttpRequestContext.h>
#include <http_server_core/HttpResponse.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/User.h>

#include <QFile>
#include <QMimeDatabase>
#include <QUrl>

using namespace client_server_protocol;

namespace http_request_processor_impl
{

QString dispositionForMimeType(const QString& mimeType)
{
    // An allow list compared exactly: a type missing here, such as SVG or HTML, which can carry
    // scripts, becomes a download.
    static const QStringList passive{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                     QStringLiteral("image/gif"), QStringLiteral("image/webp"),
                                     QStringLiteral("image/bmp"), QStringLiteral("application/pdf")};
    return passive.contains(mimeType) ? QStringLiteral("inline") : QStringLiteral("attachment");
}

QString contentDispositionValue(const QString& disposition, const QString& fileName)
{
    QString fallback;
    // Walks UTF-16 units, so a character outside the basic plane becomes two underscores. Control
    // characters are replaced as well, which keeps a line break in a file name from ending the
    // header early.
    for (const QChar c : fileName) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
            fallback += QLatin1Char('_');
        else if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            fallback += QLatin1Char('\\') + c;
        else
            fallback += c;
    }
    // attr-char of RFC 5987 stays as it is; everything else is percent-encoded.
    const QByteArray encoded = fileName.toUtf8().toPercentEncoding("!#$&+^`|~", "'()*,;=\"\\ /:?@[]{}<>%");
    // Both forms are sent: clients that know filename* prefer it, others take the ASCII one. For
    // the name é".txt they are filename="_\".txt" and filename*=UTF-8''%C3%A9%22.txt.
    return disposition + QStringLiteral("; filename=\"") + fallback + QStringLiteral("\"; filename*=UTF-8''")
           + QString::fromLatin1(encoded);
}

JsonResponse FileJsonRequestHandler::toHttpJsonResponse(const Response&)
{
    return JsonResponse(500, QString());
}

Request* GetAttachmentJsonRequestHandler::createRequest()
{
    qint64 attachmentId = 0;
    if (!idFromPath(QStringLiteral("attachmentId"), &attachmentId))
        return nullptr;
    // The protocol request takes a set of ids; it holds one here, which is why reply() looks at
    // the first attachment alone.
    return new AttachmentsRequest(Request::nextRequestId(), FlatSet<qint64>{attachmentId});
}

void GetAttachmentJsonRequestHandler::reply(const AttachmentsResponse& attachments)
{
    const JsonResponse error = replyToResponseError(attachments.error());
    if (!error.isOk()) {
        sendReply(error);
        return;
    }
    // An unknown id shows up as an empty list, not as an error. The id for the text is read from
    // the path again, since an empty list has none to offer.
    if (attachments.attachments().list().isEmpty()) {
        sendReply(JsonResponse(404, EngineErrorText::attachmentNotFound(pathPiece(QStringLiteral("attachmentId")).toLongLong())));
        return;
    }
    const Attachment attachment = attachments.attachments().list().constFirst();
    const QString fileName = pathPiece(QStringLiteral("fileName"));
    // A null piece means the path had no file name, and the attachment's JSON is the answer. The
    // test is for null, not empty, so an empty name would go on to the comparison below.
    if (fileName.isNull()) {
        sendReply(JsonResponse(attachmentToJson(attachment)));
        return;
    }
    // The path piece is still percent-encoded: "a%20b.txt" has to become "a b.txt" before it is
    // compared with the stored name.
    const QString requestedName = QUrl::fromPercentEncoding(fileName.toUtf8());
    // The id alone finds the file, yet the name must agree too, case included, so a link with a
    // wrong name gets 404.
    if (requestedName != attachment.fileName()) {
        sendReply(JsonResponse(404, QStringLiteral("Attachment not found by attachmentId=%1 and fileName=%2.")
                                        .arg(attachment.attachmentId())
                                        .arg(requestedName)));
        return;
    }
    // The type comes from the name's extension without reading the content: "report.pdf" gives
    // application/pdf and is shown inline, while an unknown extension gives
    // application/octet-stream and is downloaded.
    const QString mimeType = QMimeDatabase().mimeTypeForFile(attachment.fileName(), QMimeDatabase::MatchExtension).name();
    HttpResponse* httpResponse = context()->response();
    HttpHeaders& headers = httpResponse->headers();
    headers.setHeader(QStringLiteral("Content-Length"), QString::number(attachment.fileSize()));
    httpResponse->setContentType(mimeType);
    headers.setHeader(QStringLiteral("Content-Disposition"),
                      contentDispositionValue(dispositionForMimeType(mimeType), attachment.fileName()));
    // Only the user's own browser may keep the file, for one day (86400 seconds); shared caches
    // may not.
    headers.setHeader(QStringLiteral("Cache-Control"), QStringLiteral("private, max-age=86400"));
    headers.setHeader(QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff"));
    // Without any allow tokens, the sandbox blocks scripts and gives the document an origin of its
    // own.
    headers.setHeader(QStringLiteral("Content-Security-Policy"), QStringLiteral("sandbox"));
    auto* file = new QFile(AttachmentFileStorage::instance(korvelServer())->attachmentFilePath(attachment.attachmentId()));
    // The result is not tested here; isOpen() is asked after the response has been given the file.
    file->open(QIODevice::ReadOnly);
    httpResponse->setStatusCode(200);
    // A file that did not open is logged by the response and sent as an empty body.
    httpResponse->setMessageBody(file);
    // The file has no parent, so one that failed to open must be deleted here; an open one is left
    // to the response, which reads from it.
    if (!file->isOpen())
        delete file;
}

Request* GetUserThumbnailRequestHandler::createRequest()
{
    qint64 userId = 0;
    if (!idFromPath(QStringLiteral("userId"), &userId))
        return nullptr;
    // Request processing answers an empty picture for an id without a user.
    if (korvelServer()->engine()->userEngine()->findUserByUserId(userId).isNull()) {
        // The refusal must come before the null return, since it holds the reply that names the
        // missing user.
        refuseRequest(JsonResponse(404, EngineErrorText::userNotFound(userId)));
        return nullptr;
    }
    return new UserThumbnailsRequest(Request::nextRequestId(), FlatSet<qint64>{userId});
}

void GetUserThumbnailRequestHandler::reply(const UserThumbnailsResponse& thumbnails)
{
    const JsonResponse error = replyToResponseError(thumbnails.error());
    if (!error.isOk()) {
        sendReply(error);
        return;
    }
    if (thumbnails.userThumbnails().isEmpty()) {
        sendReply(JsonResponse(404, QString()));
        return;
    }
    // One user was asked for, so the first picture is the one wanted.
    const QByteArray bytes = thumbnails.userThumbnails().first();
    HttpResponse* httpResponse = context()->response();
    httpResponse->headers().setHeader(QStringLiteral("Content-Length"), QString::number(bytes.size()));
    httpResponse->setContentType(QStringLiteral("image/jpeg"));
    // A fixed ASCII name needs none of the escaping that attachment names go through.
    httpResponse->headers().setHeader(QStringLiteral("Content-Disposition"),
                                      QStringLiteral("inline; filename=\"thumbnail.jpg\""));
    httpResponse->setStatusCode(200);
    httpResponse->send(bytes);
}

} // namespace http_request_processor_impl

#include "moc_FileJsonRequestHandlers.cpp"
