#pragma once

// The routes that hand out files: GET attachments/<id> (its JSON) or attachments/<id>/<name>
// (the file itself, streamed with ETag and ranges by the library), and GET
// users/<id>/thumbnail.jpg. Stored files go out as downloads unless they are passive pictures or
// PDF, never sniffed and sandboxed, so an uploaded page cannot run on the API's origin.
// Main thread only.

#include "JsonRequestHandler.h"

#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>

class HttpResponse;

namespace http_request_processor_impl
{

// A response of another type than the route's is answered with 500 without a text.
class FileJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    JsonResponse toHttpJsonResponse(const client_server_protocol::Response& response) override;
};

class GetAttachmentJsonRequestHandler : public FileJsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
    void reply(const client_server_protocol::AttachmentsResponse& attachments);
};

class GetUserThumbnailRequestHandler : public FileJsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
    void reply(const client_server_protocol::UserThumbnailsResponse& thumbnails);
};

// RFC 6266: `disposition; filename="<ASCII, quotes escaped>"; filename*=UTF-8''<percent-encoded>`.
QString contentDispositionValue(const QString& disposition, const QString& fileName);
// "inline" for pictures of passive formats and PDF, else "attachment".
QString dispositionForMimeType(const QString& mimeType);

} // namespace http_request_processor_impl
