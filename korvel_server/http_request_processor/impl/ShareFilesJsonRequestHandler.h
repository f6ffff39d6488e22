#pragma once

// POST share-files: a multipart form with one JSON part ({"content": text}) and any number of
// file parts, each with its "Content-SHA1", dropped into every room of the query ("roomId", or
// else "rid") one room after another: a text message per room with all the files attached. A room
// named twice gets one message; more than kMaxRooms rooms are refused. Every file's SHA-1 is
// computed on the thread pool and checked before any room is touched; the first failing room ends
// the request. Each room starts in a turn of its own, and the files' bytes are stored off the main
// thread, once: later rooms' attachments share them. A message part of more than
// JsonRequestHandler::kLargestBodyParsedInTurn bytes is parsed by the pool with the hashing.
// Main thread only.

#include "JsonRequestHandler.h"
#include "JsonRequestHandlerTasks.h"

#include <http_server_core/HttpMultipartFormData.h>

#include <limits>
#include <optional>

class HttpRequest;

namespace http_request_processor_impl
{

struct ShareFilesRequestBody
{
    bool isNull = true;
    QString text;
    QList<SharedFile> files;
    // The message part whose text is still to be read (textOfJsonPart), when it was larger than
    // `largestTextPart`.
    std::optional<HttpMultipartFormDataPart> unreadTextPart;

    // Null, with the failure in `result`, when the form does not make a valid request.
    static ShareFilesRequestBody fromHttpRequest(const HttpRequest* request, JsonResponse* result,
                                                 qint64 largestTextPart = std::numeric_limits<qint64>::max());
};

std::optional<HttpMultipartFormDataPart> findJsonPart(const QList<HttpMultipartFormDataPart>& parts);
QString textOfJsonPart(const HttpMultipartFormDataPart& part, JsonResponse* result);
QString fileNameOfPart(const HttpMultipartFormDataPart& part);
SharedFile sharedFileFromPart(const HttpMultipartFormDataPart& part, JsonResponse* result);

class ShareFilesJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

public:
    // Far above the rooms a person shares one thing into.
    static constexpr qsizetype kMaxRooms = 100;

    void start() override;

    // In query order, each once.
    QList<qint64> roomIdsFromQuery() const;

private:
    void onFilesHashed(const QList<QByteArray>& digests, const std::optional<JsonResponse>& textResult, const QString& text);
    JsonResponse startTaskForRoom(qint64 roomId);
    void startNextRoom();
    void onTaskFinished(const JsonResponse& result);
    void sendAndEnd(const JsonResponse& result);

    QList<qint64> m_roomIds;
    ShareFilesRequestBody m_body;
    qint64 m_index = 0;
};

} // namespace http_request_processor_impl
