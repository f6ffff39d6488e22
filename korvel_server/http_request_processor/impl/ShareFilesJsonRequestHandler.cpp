/*
 * Checks a multipart upload and posts its message and files to the rooms of the query, one after
 * another. start reads the room ids and the form on the main thread, then a pool job computes the
 * digests and reads a large message part. onFilesHashed takes the results back on the main thread
 * and starts the first room; each successful onTaskFinished then queues startNextRoom until
 * m_index reaches the end of m_roomIds. Failures go through sendAndEnd, which replies and ends the
 * handler, so nothing more may be started after it.
 */
#include "ShareFilesJsonRequestHandler.h"

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <http_server_core/HttpRequest.h>
#include <http_request_processor/HttpRequestProcessor.h>
#include <persistent_data_entities/Room.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPointer>
#include <QThreadPool>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

namespace http_request_processor_impl
{
namespace
{

// A part counts as a file only with both a name and data; a named part without data is passed over
// by findJsonPart and by the file loop alike.
bool isFilePart(const HttpMultipartFormDataPart& part)
{
    return !fileNameOfPart(part).isEmpty() && part.hasData();
}

// Exactly 40 hex digits, which fromHex turns into the 20 bytes that sha1Of yields. The check has
// to come first: fromHex skips characters that are not hex digits, so it would let a malformed
// value through.
bool isSha1Hex(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{40}")));
    return pattern.match(text).hasMatch();
}

// Reads the device from its start; the position goes back to 0 for the copy that follows.
QByteArray sha1Of(QIODevice* device)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    device->seek(0);
    hash.addData(device);
    device->seek(0);
    return hash.result();
}

} // namespace

std::optional<HttpMultipartFormDataPart> findJsonPart(const QList<HttpMultipartFormDataPart>& parts)
{
    for (const HttpMultipartFormDataPart& part : parts) {
        // A JSON document sent as an attachment has a file name and must not be taken for the
        // message.
        if (isFilePart(part))
            continue;
        if (part.headers.contentType().trimmed().startsWith(QLatin1String("application/json"), Qt::CaseInsensitive)
            && part.hasData())
            return part;
    }
    return std::nullopt;
}

QString textOfJsonPart(const HttpMultipartFormDataPart& part, JsonResponse* result)
{
    QByteArray bytes;
    if (part.data) {
        // Read whole into memory: no more than a message route's body.
        if (part.data->size() > HttpRequestProcessor::kMessageBodyLimit) {
            *result = JsonResponse(413, QStringLiteral("The message part is too large: at most %1 bytes are accepted.")
                                            .arg(HttpRequestProcessor::kMessageBodyLimit));
            return {};
        }
        part.data->seek(0);
        bytes = part.data->readAll();
    }
    if (bytes.isEmpty()) {
        *result = JsonResponse::badRequest(QStringLiteral("Empty text message part"));
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (document.isNull()) {
        *result = JsonResponse::fromJsonParseError(error);
        return {};
    }
    *result = JsonResponse::ok();
    // A document that is no object, or has no string under "content", gives an empty text, still
    // with an ok result.
    return document.object().value(QStringLiteral("content")).toString();
}

QString fileNameOfPart(const HttpMultipartFormDataPart& part)
{
    // Group 1 is a quoted name, group 2 a bare one: filename="a b.txt" gives a b.txt, and
    // filename=a.txt; size=3 gives a.txt. An empty pair of quotes leaves both groups empty, so the
    // part is no file.
    static const QRegularExpression pattern(QStringLiteral("filename\\s*=\\s*(?:\"([^\"]*)\"|([^;\\s]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(part.headers.contentDisposition());
    if (!match.hasMatch())
        return {};
    const QString quoted = match.captured(1);
    return !quoted.isEmpty() ? quoted : match.captured(2);
}

SharedFile sharedFileFromPart(const HttpMultipartFormDataPart& part, JsonResponse* result)
{
    SharedFile file;
    file.fileName = fileNameOfPart(part);
    if (file.fileName.isEmpty()) {
        *result = JsonResponse::badRequest(QStringLiteral("Attachment file name required"));
        return {};
    }
    // Only a whole SHA-1 counts: the stored checksum is what download clients verify against.
    const QString declared = part.headers.header(QStringLiteral("Content-SHA1")).trimmed();
    if (!isSha1Hex(declared)) {
        *result = JsonResponse::badRequest(QStringLiteral("Attachment hash required"));
        return {};
    }
    file.checksum = QByteArray::fromHex(declared.toLatin1());
    file.file = part.data;
    file.isNull = false;
    return file;
}

ShareFilesRequestBody ShareFilesRequestBody::fromHttpRequest(const HttpRequest* request, JsonResponse* result,
                                                             qint64 largestTextPart)
{
    const QList<HttpMultipartFormDataPart>& parts = request->multipartFormData().parts;
    if (parts.isEmpty()) {
        *result = JsonResponse::badRequest(QStringLiteral("Empty request body"));
        return {};
    }
    const std::optional<HttpMultipartFormDataPart> jsonPart = findJsonPart(parts);
    if (!jsonPart) {
        *result = JsonResponse::badRequest(QStringLiteral("Message part not found"));
        return {};
    }
    ShareFilesRequestBody body;
    qint64 fileBytes = 0;
    // A part of exactly largestTextPart bytes is still parsed here. A deferred part has its own
    // size limit checked only when textOfJsonPart runs in the pool.
    if (jsonPart->data && jsonPart->data->size() > largestTextPart) {
        body.unreadTextPart = jsonPart;
        *result = JsonResponse::ok();
    } else {
        body.text = textOfJsonPart(*jsonPart, result);
    }
    if (!result->isOk())
        return {};
    for (const HttpMultipartFormDataPart& part : parts) {
        if (!isFilePart(part))
            continue;
        const SharedFile file = sharedFileFromPart(part, result);
        if (file.isNull)
            return {};
        body.files.append(file);
        fileBytes += file.file->size();
    }
    // The bound is the files': the parts' framing and the message come on top.
    if (fileBytes > HttpRequestProcessor::kShareFilesLimit) {
        *result = JsonResponse(413, QStringLiteral("The shared files are too large: at most %1 bytes in all are accepted.")
                                        .arg(HttpRequestProcessor::kShareFilesLimit));
        return {};
    }
    // Only now is the body valid: each return above hands back a default one, whose isNull is
    // true.
    body.isNull = false;
    return body;
}

QList<qint64> ShareFilesJsonRequestHandler::roomIdsFromQuery() const
{
    const QUrlQuery query(QUrl(request()->uri(), QUrl::TolerantMode));
    // "rid" counts only when the query has no "roomId" at all, even if none of the roomId values
    // is a number.
    QStringList values = query.allQueryItemValues(QStringLiteral("roomId"));
    if (values.isEmpty())
        values = query.allQueryItemValues(QStringLiteral("rid"));
    QList<qint64> ids;
    QSet<qint64> seen;
    for (const QString& value : values) {
        bool ok = false;
        const qint64 id = value.toLongLong(&ok, 10);
        // Values that are not decimal numbers are dropped without an error, and repeats are found
        // by number, not by spelling: roomId=7&roomId=x&roomId=07&roomId=9 gives 7, 9.
        if (ok && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

void ShareFilesJsonRequestHandler::start()
{
    JsonResponse result = JsonResponse::ok();
    m_roomIds = roomIdsFromQuery();
    if (m_roomIds.isEmpty())
        result = JsonResponse::badRequest(QStringLiteral("Room ID required"));
    else if (m_roomIds.size() > kMaxRooms)
        result = JsonResponse::badRequest(QStringLiteral("Too many rooms: at most %1 per request").arg(kMaxRooms));
    if (result.isOk())
        m_body = ShareFilesRequestBody::fromHttpRequest(request(), &result, kLargestBodyParsedInTurn);
    if (!result.isOk()) {
        sendAndEnd(result);
        return;
    }
    // Uploads may be large: the pool hashes them, in turn, and reads a large message part, while
    // the main thread serves on. Only the pool touches the files until it reports back.
    QList<std::shared_ptr<QIODevice>> devices;
    // The job gets its own shared pointers, so the files stay alive even if the handler is deleted
    // while they are hashed.
    for (const SharedFile& file : std::as_const(m_body.files))
        devices.append(file.file);
    QPointer<ShareFilesJsonRequestHandler> self(this);
    // self is tested only on the main thread, where the handler is deleted; a test made in the
    // pool could be outdated by the next statement.
    QThreadPool::globalInstance()->start([self, devices, textPart = m_body.unreadTextPart]() {
        std::optional<JsonResponse> textResult;
        QString text;
        if (textPart) {
            textResult = JsonResponse::ok();
            text = textOfJsonPart(*textPart, &*textResult);
        }
        QList<QByteArray> digests;
        for (const std::shared_ptr<QIODevice>& device : devices)
            digests.append(sha1Of(device.get()));
        // The application object is the target because it does not go away with the handler; the
        // queued call runs in its thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, digests, textResult, text]() {
            if (self)
                self->onFilesHashed(digests, textResult, text);
        }, Qt::QueuedConnection);
    });
}

void ShareFilesJsonRequestHandler::onFilesHashed(const QList<QByteArray>& digests,
                                                 const std::optional<JsonResponse>& textResult, const QString& text)
{
    if (textResult) {
        if (!textResult->isOk()) {
            sendAndEnd(*textResult);
            return;
        }
        m_body.text = text;
        m_body.unreadTextPart.reset();
    }
    // Every file is checked before any room is touched.
    for (qsizetype i = 0; i < m_body.files.size(); ++i) {
        if (digests.at(i) != m_body.files.at(i).checksum) {
            sendAndEnd(JsonResponse::badRequest(QStringLiteral("Attachment hash mismatch")));
            return;
        }
    }
    const JsonResponse started = startTaskForRoom(m_roomIds.constFirst());
    // The first room may have finished already, and with it the whole request.
    if (!started.isOk())
        sendAndEnd(started);
}

JsonResponse ShareFilesJsonRequestHandler::startTaskForRoom(qint64 roomId)
{
    // The room is looked up when its turn comes, so a later room that is not found gives 404 after
    // the earlier ones have had their message.
    if (korvelServer()->engine()->roomEngine()->findRoomByRoomId(roomId).isNull())
        return JsonResponse(404, EngineErrorText::roomNotFound(roomId));
    auto* task = new CreateTextMessageTask(roomId, m_body.text, m_body.files, this);
    // Connected before start, because a task may finish inside that call and its result would be
    // lost.
    connect(task, &JsonRequestHandlerTask::finished, this, &ShareFilesJsonRequestHandler::onTaskFinished);
    return task->start();
}

void ShareFilesJsonRequestHandler::onTaskFinished(const JsonResponse& result)
{
    if (!result.isOk()) {
        sendAndEnd(result);
        return;
    }
    // Counts the finished rooms and so is the index of the next: with rooms 7 and 9 the first
    // finish makes it 1 and queues room 9, the second makes it 2 and sends the ok reply.
    ++m_index;
    if (m_index >= m_roomIds.size()) {
        sendAndEnd(JsonResponse::ok());
        return;
    }
    // From the loop: a room whose task finished inside its start would otherwise start the next
    // one deeper on the stack, and the whole request would run in one turn.
    QMetaObject::invokeMethod(this, &ShareFilesJsonRequestHandler::startNextRoom, Qt::QueuedConnection);
}

void ShareFilesJsonRequestHandler::startNextRoom()
{
    const JsonResponse started = startTaskForRoom(m_roomIds.at(m_index));
    if (!started.isOk())
        sendAndEnd(started);
}

void ShareFilesJsonRequestHandler::sendAndEnd(const JsonResponse& result)
{
    sendReply(result);
    // Deferred, because this can run inside a task's finished signal, and the calls below it on
    // the stack still have to return through this handler.
    deleteLater();
}

} // namespace http_request_processor_impl

#include "moc_ShareFilesJsonRequestHandler.cpp"
