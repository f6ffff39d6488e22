#pragma once

// The routes that hand out files: GET attachments/<id> (its JSON) or attachments/<id>/<name>
// (the file itself, streamed with ETag and ranges by the library), and GET
// users/<id>/thumbnail.jpg. Stored files go out as downloads unless they are passive pictures or
// PDF, never sniffed and sandboxed, so an uploaded page cannot run on the API's origin.
// Main thread only.

#include "JsonRequestHandler.h"

class HttpResponse;

namespace client_server_protocol
{
class AttachmentsResponse;
class UserThumbnailsResponse;
}

namespace http_request_processor_impl
{

class GetAttachmentJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
    void reply(const client_server_protocol::AttachmentsResponse& attachments);
    // 500 without a text.
    JsonResponse toHttpJsonResponse(const client_server_protocol::Response& response) override;
};

class GetUserThumbnailRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
    void reply(const client_server_protocol::UserThumbnailsResponse& thumbnails);
    // 500 without a text.
    JsonResponse toHttpJsonResponse(const client_server_protocol::Response& response) override;
};

// RFC 6266: `disposition; filename="<ASCII, quotes escaped>"; filename*=UTF-8''<percent-encoded>`.
QString contentDispositionValue(const QString& disposition, const QString& fileName);
// "inline" for pictures of passive formats and PDF, else "attachment".
QString dispositionForMimeType(const QString& mimeType);

} // namespace http_request_processor_impl
