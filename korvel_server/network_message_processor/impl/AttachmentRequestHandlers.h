/*
 * Synchronous handlers of one shape: each keeps a copy of its request and turns it into one
 * response in handle(), which the inherited start() passes to finalize(). They share no members;
 * what one leaves for the next lives in the attachment records and the stored files. That makes
 * the order of an upload matter: the record has to exist and be in the upload state before a chunk
 * is accepted.
 */
#pragma once

// The attachments of text messages: the record's creation, the chunked upload into the
// attachment file storage and chunked reads back, the thumbnail, renaming, moving and deleting
// (a message without text goes with its last attachment when the requester may delete it), and
// the listing and checksum questions of the incremental synchronisation. Records change only
// through the attachment sub-engine, files only through AttachmentFileStorage. Main thread only.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/AppendAttachmentChunkRequest.h>
#include <client_server_protocol/src/AttachmentChunkRequest.h>
#include <client_server_protocol/src/AttachmentIdToLastModifiedRequest.h>
#include <client_server_protocol/src/AttachmentPagesRequest.h>
#include <client_server_protocol/src/AttachmentSummaryChecksumsRequest.h>
#include <client_server_protocol/src/AttachmentThumbnailRequest.h>
#include <client_server_protocol/src/AttachmentsRequest.h>
#include <client_server_protocol/src/CreateAttachmentRequest.h>
#include <client_server_protocol/src/DeleteAttachmentRequest.h>
#include <client_server_protocol/src/MoveAttachmentToAnotherTextMessageRequest.h>
#include <client_server_protocol/src/RenameAttachmentRequest.h>
#include <client_server_protocol/src/SetAttachmentThumbnailRequest.h>

namespace network_message_processor_impl
{

// Needs an existing text message to attach to, and also updates that message once the record is
// created.
class CreateAttachmentRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit CreateAttachmentRequestHandler(const client_server_protocol::CreateAttachmentRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    // A copy, so the handler does not depend on how long the caller's request object lives.
    client_server_protocol::CreateAttachmentRequest m_request;
};

// Handles one chunk per object; the position comes from the request's offset, so no progress is
// kept between chunks here.
class AppendAttachmentChunkRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit AppendAttachmentChunkRequestHandler(const client_server_protocol::AppendAttachmentChunkRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::AppendAttachmentChunkRequest m_request;
};

// A read that changes nothing; the client sets offset and length, and a failed read becomes an
// error response.
class AttachmentChunkRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit AttachmentChunkRequestHandler(const client_server_protocol::AttachmentChunkRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::AttachmentChunkRequest m_request;
};

// Touches both stores: the image goes to the file storage, the mark that there is one to the
// record.
class SetAttachmentThumbnailRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit SetAttachmentThumbnailRequestHandler(const client_server_protocol::SetAttachmentThumbnailRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetAttachmentThumbnailRequest m_request;
};

// Reads the image from the file storage and does not consult the mark in the record.
class AttachmentThumbnailRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit AttachmentThumbnailRequestHandler(const client_server_protocol::AttachmentThumbnailRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::AttachmentThumbnailRequest m_request;
};

// Refuses an unknown attachment and a blank name, each with its own error text.
class RenameAttachmentRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit RenameAttachmentRequestHandler(const client_server_protocol::RenameAttachmentRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::RenameAttachmentRequest m_request;
};

// Takes two ids, the attachment and the message that is to receive it, and passes both to the
// engine unchecked by the handler itself.
class MoveAttachmentToAnotherTextMessageRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit MoveAttachmentToAnotherTextMessageRequestHandler(const client_server_protocol::MoveAttachmentToAnotherTextMessageRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::MoveAttachmentToAnotherTextMessageRequest m_request;
};

// Can remove more than the attachment named in the request, so it asks PermissionChecker a second
// question, about the message, on its own.
class DeleteAttachmentRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit DeleteAttachmentRequestHandler(const client_server_protocol::DeleteAttachmentRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::DeleteAttachmentRequest m_request;
};

// Fetches full records by id, where the two listing handlers below give overviews of a room.
class AttachmentsRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit AttachmentsRequestHandler(const client_server_protocol::AttachmentsRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::AttachmentsRequest m_request;
};

// Returns modification times in place of records for one room and one id range, which lets a
// client find out what it has to fetch.
class AttachmentIdToLastModifiedRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit AttachmentIdToLastModifiedRequestHandler(const client_server_protocol::AttachmentIdToLastModifiedRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::AttachmentIdToLastModifiedRequest m_request;
};

// Works on a whole room; the request sets only the room and the page size.
class AttachmentPagesRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit AttachmentPagesRequestHandler(const client_server_protocol::AttachmentPagesRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::AttachmentPagesRequest m_request;
};

// The answer depends on who asks as well as on the request, so init() must have set the user
// before handle() runs.
class AttachmentSummaryChecksumsRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit AttachmentSummaryChecksumsRequestHandler(const client_server_protocol::AttachmentSummaryChecksumsRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::AttachmentSummaryChecksumsRequest m_request;
};

} // namespace network_message_processor_impl
