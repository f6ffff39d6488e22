// Attachments and their transfer: the parsers, writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/MessageFieldsImpl.h>
#include <client_server_protocol/src/AppendAttachmentChunkRequest.h>
#include <client_server_protocol/src/AppendAttachmentChunkResponse.h>
#include <client_server_protocol/src/AttachmentChunkRequest.h>
#include <client_server_protocol/src/AttachmentChunkResponse.h>
#include <client_server_protocol/src/AttachmentFileInfoRequest.h>
#include <client_server_protocol/src/AttachmentFileInfoResponse.h>
#include <client_server_protocol/src/AttachmentThumbnailRequest.h>
#include <client_server_protocol/src/AttachmentThumbnailResponse.h>
#include <client_server_protocol/src/CreateAttachmentRequest.h>
#include <client_server_protocol/src/CreateAttachmentResponse.h>
#include <client_server_protocol/src/DeleteAttachmentRequest.h>
#include <client_server_protocol/src/MoveAttachmentToAnotherTextMessageRequest.h>
#include <client_server_protocol/src/RenameAttachmentRequest.h>
#include <client_server_protocol/src/SetAttachmentFileChecksumRequest.h>
#include <client_server_protocol/src/SetAttachmentThumbnailRequest.h>
#include <client_server_protocol/src/UpdateAttachmentStateRequest.h>

// Written at global scope, before the namespace opens. The enumeration is the outcome field of
// AppendAttachmentChunkResponse, which travels as a qint8 at the end of the list and is separate
// from the Response error.
KORVEL_ENUMERATION_DEFINITIONS(AppendAttachmentChunkError, "Unexpected value:", AppendAttachmentChunkError::UnknownError)

namespace client_server_protocol
{
// The second argument picks the form in which a message departs from the usual one. kNoWireError
// goes to the two responses whose Response error does not travel; kSecondShownFirst lets
// CreateAttachmentRequest show the text message before the room while the list keeps the room
// first. kNoRequestIdEntry leaves the request id out of the debug text, not out of the list, and
// kIsNullEntry adds the null state to that text. A class declared from a field list needs one such
// line, or its bodies are undefined at link time.
KORVEL_DEFINE_MESSAGE(AppendAttachmentChunkRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(AppendAttachmentChunkResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(AttachmentChunkRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentChunkResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentFileInfoRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentFileInfoResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(AttachmentThumbnailRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentThumbnailResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(CreateAttachmentRequest, kSecondShownFirst)
KORVEL_DEFINE_MESSAGE(CreateAttachmentResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(DeleteAttachmentRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(DeleteAttachmentResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(MoveAttachmentToAnotherTextMessageRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(MoveAttachmentToAnotherTextMessageResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(RenameAttachmentRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(RenameAttachmentResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetAttachmentFileChecksumRequest, kIsNullEntry)
KORVEL_DEFINE_MESSAGE(SetAttachmentFileChecksumResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetAttachmentThumbnailRequest, kIsNullEntry)
KORVEL_DEFINE_MESSAGE(SetAttachmentThumbnailResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UpdateAttachmentStateRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UpdateAttachmentStateResponse, kUsualForm)
}
