#pragma once

// Attachments and their transfer: the family's message classes, each declared from its field list
// (MessageFields.h) under the comment that gives its wire layout and quirks; their bodies are in
// AttachmentMessages.cpp. Plain values like every message; any thread.

#include <client_server_protocol/src/AppendAttachmentChunkError.h>
#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentState.h>

#include <QByteArray>
#include <QString>

// The serializers that fields name as codecs are needed whole only where the bodies are compiled: the
// family's source includes them.
namespace client_server_protocol
{
class AttachmentSerializer;

// Upload.

// A client announces a file it is about to attach to a text message; the checksum and the bytes
// follow in the transfer messages. A text message id of -1 names the latest text message the
// requesting user has posted in the room; otherwise the room is not used. No value is checked
// here: request processing judges names, sizes and ids. The HTTP API builds one per uploaded file
// with request id 0. By index, all five required. The debug text names the text message before
// the room.
#define KORVEL_FIELDS_CreateAttachmentRequest(F) \
    F(qint64, roomId, 0, Plain)                  \
    F(qint64, textMessageId, 0, Plain)           \
    F(QString, fileName, {}, Plain)              \
    F(qint64, fileSize, 0, Plain)
KORVEL_REQUEST_CLASS(CreateAttachmentRequest)

// The answer to a CreateAttachmentRequest: the attachment the server created, or the null
// attachment (written as empty bytes) when none could be created; the error is NoError in both.
// Sequential; empty attachment bytes read as the null attachment and the message is valid.
#define KORVEL_FIELDS_CreateAttachmentResponse(F) \
    F(Attachment, attachment, {}, ByText<Serialized<AttachmentSerializer>>)
KORVEL_RESULT_RESPONSE_CLASS(CreateAttachmentResponse)

// A client appends one chunk of an attachment's file during its upload, at `chunkOffset`, which
// must equal the number of bytes the server already holds. The chunk is the parsed list's own
// bytes (shared, never copied), and debug texts show only its size. The parser sets no limit on
// its length: the frame that carried it already did.
// By index, all four required.
#define KORVEL_FIELDS_AppendAttachmentChunkRequest(F) \
    F(qint64, attachmentId, 0, Plain)                 \
    F(qint64, chunkOffset, 0, Plain)                  \
    F(QByteArray, chunkData, {}, Size)
KORVEL_REQUEST_CLASS(AppendAttachmentChunkRequest)

// The answer to an AppendAttachmentChunkRequest: the attachment id and the outcome of the append,
// which is this message's own AppendAttachmentChunkError, apart from the Response error. The
// Response error never travels: index 1 is always written empty and read only as some byte array,
// so a parsed response holds NoError; index 3, the outcome, is optional and "Ok" when absent.
#define KORVEL_FIELDS_AppendAttachmentChunkResponse(F) \
    F(qint64, attachmentId, 0, AfterEmptyBytes<Plain>) \
    F(AppendAttachmentChunkError, appendError, {}, Labelled<"m_error">::Of<OptionalTail<Enum<qint8>>>)
KORVEL_RESULT_RESPONSE_CLASS(AppendAttachmentChunkResponse)

// A client gives the SHA-1 digest of an attachment's whole file (raw bytes, no length check here),
// which the server keeps and compares with the digest of the uploaded file; the answer carries the
// request id and the error only.
#define KORVEL_FIELDS_SetAttachmentFileChecksumRequest(F) \
    F(qint64, attachmentId, 0, Plain)                     \
    F(QByteArray, attachmentFileChecksum, {}, Hex)
KORVEL_REQUEST_CLASS(SetAttachmentFileChecksumRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetAttachmentFileChecksumResponse)

// A client sets the upload state of one attachment; the answer carries the request id and the
// error only. A state number outside AttachmentState's table parses, as "Initial" after fromInt's
// line, but keeps the out-of-table mark: request processing refuses such a request instead of
// resetting an upload.
#define KORVEL_FIELDS_UpdateAttachmentStateRequest(F) \
    F(qint64, attachmentId, 0, Plain)                 \
    F(AttachmentState, attachmentState, AttachmentState::Initial, MarkedEnum<qint8>)
KORVEL_REQUEST_CLASS_WITH_BASE(UpdateAttachmentStateRequest, OutOfTableEnumerationMark)

KORVEL_FIELDLESS_RESPONSE_CLASS(UpdateAttachmentStateResponse)

// Download.

// A client asks what the server holds of one attachment's file; AttachmentFileInfoResponse answers.
#define KORVEL_FIELDS_AttachmentFileInfoRequest(F) \
    F(qint64, attachmentId, {}, Plain)
KORVEL_REQUEST_CLASS(AttachmentFileInfoRequest)

// Whether an attachment's file exists in the server's storage and how many bytes of it have
// arrived. The argument list carries no error: the request id, then the three fields, all required.
#define KORVEL_FIELDS_AttachmentFileInfoResponse(F) \
    F(qint64, attachmentId, 0, Plain)               \
    F(bool, isFileExistOnServer, false, Plain)      \
    F(qint64, uploadedPartSize, 0, Plain)
KORVEL_RESULT_RESPONSE_CLASS(AttachmentFileInfoResponse)

// A client reads a chunk of a stored attachment's file: at most `dataChunkLength` bytes from
// `dataChunkOffset`. The length is the client's own Int32 and the message keeps it as sent; request
// processing refuses a negative length and reads at most the frame budget (7549747 bytes), so that
// no AttachmentChunkResponse outgrows a DataFrame. By index; the length is read only from a list of
// four or more elements and must be Int32; always written.
#define KORVEL_FIELDS_AttachmentChunkRequest(F) \
    F(qint64, attachmentId, 0, Plain)           \
    F(qint64, dataChunkOffset, 0, Plain)        \
    F(qint32, dataChunkLength, 0, TailOr<kDefaultDataChunkLength>)
KORVEL_REQUEST_CLASS(AttachmentChunkRequest,
    // What a list of three elements asks for: 1000 KiB, not 1 MiB.
    static constexpr qint32 kDefaultDataChunkLength = 1000 * 1024;
    AttachmentChunkRequest(int requestId, qint64 attachmentId, qint64 dataChunkOffset)
        : AttachmentChunkRequest(requestId, attachmentId, dataChunkOffset, kDefaultDataChunkLength) {})

// The answer to an AttachmentChunkRequest: the bytes read at `offset` of the attachment's stored
// file, fewer at its end; on a read failure an error and no bytes. The bytes are shared, never
// copied; debug texts show only their size.
// Sequential, all five required.
#define KORVEL_FIELDS_AttachmentChunkResponse(F) \
    F(qint64, attachmentId, 0, Plain)            \
    F(qint64, offset, 0, Plain)                  \
    F(QByteArray, data, {}, Size)
KORVEL_RESPONSE_CLASS(AttachmentChunkResponse)

// A client asks for the thumbnail of an attachment; AttachmentThumbnailResponse answers.
#define KORVEL_FIELDS_AttachmentThumbnailRequest(F) \
    F(qint64, attachmentId, {}, Plain)
KORVEL_REQUEST_CLASS(AttachmentThumbnailRequest)

// The answer to an AttachmentThumbnailRequest: the thumbnail's bytes as SetAttachmentThumbnailRequest
// gave them, or an error and no bytes. The bytes are shared, never copied; debug texts show only
// their size.
// Sequential, all four required.
#define KORVEL_FIELDS_AttachmentThumbnailResponse(F) \
    F(qint64, attachmentId, 0, Plain)                \
    F(QByteArray, thumbnailImageData, {}, Length)
KORVEL_RESPONSE_CLASS(AttachmentThumbnailResponse)

// A client gives the thumbnail image of an attachment; the server keeps the bytes unchanged, and
// the parser sets no condition on their format or size. The answer carries the request id and the
// error only.
#define KORVEL_FIELDS_SetAttachmentThumbnailRequest(F) \
    F(qint64, attachmentId, 0, Plain)                  \
    F(QByteArray, thumbnailImageData, {}, Length)
KORVEL_REQUEST_CLASS(SetAttachmentThumbnailRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetAttachmentThumbnailResponse)

// Changes.

// A client gives an attachment a new file name (request processing refuses an empty one); the
// answer carries the request id and the error only.
// By index, all three required.
#define KORVEL_FIELDS_RenameAttachmentRequest(F) \
    F(qint64, attachmentId, 0, Plain)            \
    F(QString, attachmentFileName, {}, Plain)
KORVEL_REQUEST_CLASS(RenameAttachmentRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(RenameAttachmentResponse)

// A client moves an attachment from its text message to another one; the answer carries the
// request id and the error only. A denied request is answered with a ServerErrorEvent (the
// error-response factory has no entry for it).
// Sequential, all three required.
// Without the request id.
#define KORVEL_FIELDS_MoveAttachmentToAnotherTextMessageRequest(F) \
    F(qint64, attachmentIdToBeMoved, 0, Plain)                     \
    F(qint64, textMessageIdToMoveInto, 0, Plain)
KORVEL_REQUEST_CLASS(MoveAttachmentToAnotherTextMessageRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(MoveAttachmentToAnotherTextMessageResponse)

// A client deletes one attachment; the answer carries the request id and the error only.
// By index, both required.
// Without the request id.
#define KORVEL_FIELDS_DeleteAttachmentRequest(F) \
    F(qint64, attachmentId, 0, Plain)
KORVEL_REQUEST_CLASS(DeleteAttachmentRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(DeleteAttachmentResponse)
}
