// The attachments of text messages: the record's creation, the chunked upload into the
// attachment file storage and chunked reads back, the thumbnail, renaming, moving and deleting
// (a message without text goes with its last attachment when the requester may delete it), and
// the listing and checksum questions of the incremental synchronisation. Records change only
// through the attachment sub-engine, files only through AttachmentFileStorage. Main thread only.

#include "RoutedRequestHandlers.h"

#include <network_message_processor/impl/OutOfTableEnumerationRefusal.h>
#include <network_message_processor/impl/PermissionChecker.h>
#include <network_message_processor/impl/SessionRequestHandlerUtil.h>

#include <korvel_server_core/KorvelServer.h>

#include <attachment_file_storage/AttachmentFileStorage.h>
#include <client_server_protocol/src/AttachmentMessages.h>
#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <permission_watchers/PermissionUtil.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/EntityPageList.h>
#include <persistent_data_entities/TextMessage.h>

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

namespace
{
// Builds a copy that differs from the given record in its file name and modification time only;
// state, checksum, properties and creation time carry over. Nothing is stored until the caller
// passes the copy to updateAttachment().
Attachment renamed(const Attachment& a, const QString& fileName, qint64 now)
{
    return Attachment(a.attachmentId(), a.textMessageId(), a.roomId(), a.attachmentState(), fileName, a.fileSize(),
                      a.fileChecksum(), a.properties(), a.createdUtcMillis(), now);
}

// The message's lastModifiedUtcMillis moves with its attachments; the change is not unread for
// the one who made it.
void touchAsReadBy(TextMessageEngine* messages, TextMessage message, qint64 userId)
{
    // The message is taken by value, so the read mark sits on a local copy until
    // updateTextMessage() stores it.
    message.markAsReadBy(userId);
    messages->updateTextMessage(message);
}
}

// Both failures are logged and answered with a null Attachment in place of an error, so the client
// recognises them by the empty record.
Response* CreateAttachmentRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    // From here on the id of the message returned by this call is used, not the one in the
    // request.
    const TextMessage message =
        PermissionUtil::textMessageForNewAttachment(userId(), m_request.roomId(), m_request.textMessageId(), engine);
    if (message.isNull()) {
        qCritical() << "Attempt to create attachments for non-existent TextMessage.";
        return new CreateAttachmentResponse(m_request.requestId(), Attachment());
    }
    const Attachment attachment =
        engine->attachmentEngine()->createAttachment(message.textMessageId(), m_request.fileName(), m_request.fileSize());
    if (attachment.isNull()) {
        qCritical() << "Cannot create Attachment.";
        return new CreateAttachmentResponse(m_request.requestId(), Attachment());
    }
    // Read afresh: creating the attachment may have touched the message.
    touchAsReadBy(engine->textMessageEngine(),
                  engine->textMessageEngine()->findTextMessageByTextMessageId(message.textMessageId()), userId());
    return new CreateAttachmentResponse(m_request.requestId(), attachment);
}

// Passes a chunk to the file storage only while the record is in the upload state, which the
// checksum and state handlers below can set. The outcome travels as an AppendAttachmentChunkError
// code, not as a ResponseError.
Response* AppendAttachmentChunkRequestHandler::handle()
{
    const Attachment attachment =
        korvelServer()->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_request.attachmentId());
    AppendAttachmentChunkError error = AppendAttachmentChunkError::Ok;
    // The null test must precede the state test, since an empty record has no state worth judging.
    // The storage is reached only when both pass, and it then also receives the file size from the
    // record.
    if (attachment.isNull())
        error = AppendAttachmentChunkError::AttachmentNotFoundByAttachmentIdError;
    else if (attachment.attachmentState() != AttachmentState::UploadFromClientToServerInProgress)
        error = AppendAttachmentChunkError::WrongAttachmentStateError;
    else
        error = AttachmentFileStorage::instance(korvelServer())
                    ->appendAttachmentChunk(m_request.attachmentId(), m_request.chunkOffset(), m_request.chunkData(),
                                            attachment.fileSize());
    return new AppendAttachmentChunkResponse(m_request.requestId(), m_request.attachmentId(), error);
}

// Reads straight from the file storage without looking at the record. Success and failure both
// repeat the attachment id and the offset, so the client can match the answer to the piece it
// asked for.
Response* AttachmentChunkRequestHandler::handle()
{
    QByteArray data;
    if (!AttachmentFileStorage::instance(korvelServer())
             ->readAttachmentChunk(m_request.attachmentId(), m_request.dataChunkOffset(), m_request.dataChunkLength(),
                                   &data))
        return new AttachmentChunkResponse(m_request.requestId(), commonError(QStringLiteral("Cannot read attachment chunk")),
                                           m_request.attachmentId(), m_request.dataChunkOffset());
    return new AttachmentChunkResponse(m_request.requestId(), ResponseError(), m_request.attachmentId(),
                                       m_request.dataChunkOffset(), data);
}

// Tries three steps in order: find the record, write the image, set the flag. The response is the
// same for every outcome, and a failure is visible only in the log.
Response* SetAttachmentThumbnailRequestHandler::handle()
{
    AttachmentEngine* attachments = korvelServer()->engine()->attachmentEngine();
    Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull()) {
        // noquote() is needed because QDebug would otherwise print the QString in quotation marks.
        qCritical().noquote() << EngineErrorText::attachmentNotFound(m_request.attachmentId());
    } else if (!AttachmentFileStorage::instance(korvelServer())
                    ->writeAttachmentThumbnail(m_request.attachmentId(), m_request.thumbnailImageData())) {
        qCritical() << "Cannot set attachment thumbnail";
    } else {
        // Reached only after the image was written, so a failed write leaves the flag as it was.
        // The properties are changed in a local copy and have to be put back with setProperties().
        AttachmentProperties properties = attachment.properties();
        properties.setHasThumbnail(true);
        attachment.setProperties(properties);
        // A new modification time lets clients that compare timestamps notice the thumbnail.
        attachment.setLastModifiedUtcMillis(currentUtcMillis());
        attachments->updateAttachment(attachment);
    }
    return new SetAttachmentThumbnailResponse(m_request.requestId());
}

// A failed read gives an error that still names the attachment, and no image data.
Response* AttachmentThumbnailRequestHandler::handle()
{
    QByteArray image;
    if (!AttachmentFileStorage::instance(korvelServer())->readAttachmentThumbnail(m_request.attachmentId(), &image))
        return new AttachmentThumbnailResponse(m_request.requestId(),
                                               commonError(QStringLiteral("Cannot read attachment thumbnail")),
                                               m_request.attachmentId());
    return new AttachmentThumbnailResponse(m_request.requestId(), ResponseError(), m_request.attachmentId(), image);
}

// Changes the name in the record alone; the file in the storage is not touched.
Response* RenameAttachmentRequestHandler::handle()
{
    AttachmentEngine* attachments = korvelServer()->engine()->attachmentEngine();
    const Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new RenameAttachmentResponse(m_request.requestId(),
                                            commonError(EngineErrorText::attachmentNotFound(m_request.attachmentId())));
    // Trimming comes before the empty test, so a name of three spaces is refused, and " a.txt " is
    // stored as "a.txt".
    const QString fileName = m_request.attachmentFileName().trimmed();
    if (fileName.isEmpty())
        return new RenameAttachmentResponse(m_request.requestId(),
                                            commonError(QStringLiteral("Attachment filename cannot be empty")));
    attachments->updateAttachment(renamed(attachment, fileName, currentUtcMillis()));
    return new RenameAttachmentResponse(m_request.requestId());
}

// Leaves the whole move to the engine. The response only acknowledges the request and says nothing
// of the result; a StorageException takes the fault path of run() instead.
Response* MoveAttachmentToAnotherTextMessageRequestHandler::handle()
{
    korvelServer()->engine()->attachmentEngine()->moveAttachmentToAnotherTextMessage(
        m_request.attachmentIdToBeMoved(), m_request.textMessageIdToMoveInto());
    return new MoveAttachmentToAnotherTextMessageResponse(m_request.requestId());
}

// Deletes the attachment, then decides what becomes of its message: removed when nothing is left
// in it and the requester may do so, otherwise updated and marked as read by the requester.
Response* DeleteAttachmentRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    AttachmentEngine* attachments = engine->attachmentEngine();
    TextMessageEngine* messages = engine->textMessageEngine();
    // This local copy is still needed after the deletion, when it supplies the id of the message.
    const Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new DeleteAttachmentResponse(m_request.requestId(),
                                            commonError(EngineErrorText::attachmentNotFound(m_request.attachmentId())));
    attachments->deleteAttachment(attachment.attachmentId());
    // Looked up after the deletion, so that later steps work on the message as the engine left it.
    const TextMessage message = messages->findTextMessageByTextMessageId(attachment.textMessageId());
    // With no message left there is nothing to update, and the deletion itself still counts as a
    // success.
    if (message.isNull())
        return new DeleteAttachmentResponse(m_request.requestId());
    // The request object is built only to put the question to the permission checker and is never
    // sent, hence the request id 0. The right to delete the attachment does not imply the right to
    // delete the message.
    const bool mayDeleteMessage = PermissionChecker(userId(), engine)
                                      .checkPermission(DeleteTextMessageRequest(0, message.textMessageId()))
                                      .isGranted;
    // Counted after the deletion. A message without text and with one attachment now has 0 and is
    // left empty; with two attachments 1 remains, and with the text "hi" the count is not even
    // asked for.
    const bool isLeftEmpty = message.text().isEmpty()
                             && attachments->selectAttachmentsByTextMessageId(message.textMessageId()).size() == 0;
    // An empty message stays when the requester may not delete it, and is then updated like any
    // other.
    if (isLeftEmpty && mayDeleteMessage)
        messages->deleteTextMessage(message.textMessageId());
    else
        touchAsReadBy(messages, message, userId());
    return new DeleteAttachmentResponse(m_request.requestId());
}

// Hands the id list to the engine in one call and returns the selected records as they are.
Response* AttachmentsRequestHandler::handle()
{
    return new AttachmentsResponse(
        m_request.requestId(),
        korvelServer()->engine()->attachmentEngine()->selectAttachmentsByAttachmentIds(m_request.ids()));
}

// The room and the id range are repeated in the answer, so a client with several ranges under way
// can tell which one the map belongs to.
Response* AttachmentIdToLastModifiedRequestHandler::handle()
{
    return new AttachmentIdToLastModifiedResponse(
        m_request.requestId(), m_request.roomId(), m_request.idRange(),
        korvelServer()->engine()->attachmentEngine()->attachmentIdToLastModifiedMap(m_request.roomId(),
                                                                                    m_request.idRange()));
}

// The client chooses the page size, and the engine splits the room's attachments by it.
Response* AttachmentPagesRequestHandler::handle()
{
    return new AttachmentPagesResponse(
        m_request.requestId(), m_request.roomId(),
        korvelServer()->engine()->attachmentEngine()->attachmentPagesByRoomId(m_request.roomId(),
                                                                              m_request.entitiesPerPage()));
}

// The rooms come from the memberships of the user set in init(), not from the request, so the
// answer covers the requester's own rooms.
Response* AttachmentSummaryChecksumsRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    // Keyed by room id, so a room has one entry; a user without rooms gets an empty map and no
    // error.
    QMap<qint64, QByteArray> checksums;
    for (qint64 roomId : engine->userToRoomRelationEngine()->roomIdsByUserId(userId()))
        checksums.insert(roomId,
                         engine->attachmentEngine()->attachmentSummaryChecksumByRoomId(roomId, m_request.entitiesPerPage()));
    return new AttachmentSummaryChecksumsResponse(m_request.requestId(), checksums);
}

// Whether the server holds an attachment's file and how many bytes of it, read from the file
// system now; an unknown attachment answers false and 0, not an error.
Response* AttachmentFileInfoRequestHandler::handle()
{
    const qint64 attachmentId = m_request.attachmentId();
    // An id without a record is logged and answered before the file system is touched.
    if (korvelServer()->engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).isNull()) {
        qCritical() << "Attachment not fount by attachmentId=" << attachmentId;
        return new AttachmentFileInfoResponse(m_request.requestId(), attachmentId, false, 0);
    }
    const QFileInfo file(AttachmentFileStorage::instance(korvelServer())->attachmentFilePath(attachmentId));
    // Kept in a variable so that the flag and the size in the response rest on the same check.
    const bool exists = file.exists();
    return new AttachmentFileInfoResponse(m_request.requestId(), attachmentId, exists, exists ? file.size() : 0);
}

// Records the checksum the uploader computed, once, and moves the attachment to
// UploadFromClientToServerInProgress (8); the server compares it with the finished file.
Response* SetAttachmentFileChecksumRequestHandler::handle()
{
    // Gives the refusals below one form: an error response that carries the id of this request.
    const auto refuse = [this](const QString& text) {
        return new SetAttachmentFileChecksumResponse(m_request.requestId(), ResponseError::commonError(text));
    };
    AttachmentEngine* attachments = korvelServer()->engine()->attachmentEngine();
    const Attachment stored = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (stored.isNull())
        return refuse(QStringLiteral("Attachment not found by attachmentId."));
    // A stored checksum is never replaced here, so a repeated request can neither change the
    // expected value nor put the attachment back into the upload state.
    if (!stored.fileChecksum().isEmpty())
        return refuse(QStringLiteral("Attachment already has checksum"));
    // Replaces the state, the checksum and the modification time and copies the rest. The state is
    // set whatever it was before, and from then on AppendAttachmentChunkRequestHandler accepts
    // chunks.
    attachments->updateAttachment(Attachment(stored.attachmentId(), stored.textMessageId(), stored.roomId(),
                                             AttachmentState::UploadFromClientToServerInProgress, stored.fileName(),
                                             stored.fileSize(), m_request.attachmentFileChecksum(), stored.properties(),
                                             stored.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
    return new SetAttachmentFileChecksumResponse(m_request.requestId());
}

// Moves an attachment to a state its uploader reports. Clients may set only the client-side states
// (1, 5, 7, 8, 9): the server-side check alone decides 12 to 15, so an upload cannot mark itself
// verified. An attachment in its final state 15 keeps it.
Response* UpdateAttachmentStateRequestHandler::handle()
{
    const auto refuse = [this](const QString& text) {
        return new UpdateAttachmentStateResponse(m_request.requestId(), ResponseError::commonError(text));
    };
    // Runs before the lookup, so a refused enumeration value gets this check's own error even when
    // the attachment does not exist.
    if (const auto refusal = outOfTableEnumerationRefusal(m_request))
        return new UpdateAttachmentStateResponse(m_request.requestId(), *refusal);
    AttachmentEngine* attachments = korvelServer()->engine()->attachmentEngine();
    Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return refuse(QStringLiteral("Attachment not found by attachmentId."));
    // Tested before the requested state is looked at, so even a state that clients may set is
    // refused here.
    if (attachment.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient)
        return refuse(QStringLiteral("AttachmentState is in it's final state."));
    // Lists what is allowed, so a state added to the enumeration later is refused until it gets a
    // case here. A request for 9 on an attachment in state 8 passes, while one for 15 ends in the
    // default branch. Apart from the final state, the current state does not limit the change, so
    // going back from 9 to 1 passes too.
    switch (m_request.attachmentState().value()) {
    case AttachmentState::Initial:
    case AttachmentState::ChecksumCalculationOnClientSideInProgress:
    case AttachmentState::ChecksumCalculationOnClientSideFailed:
    case AttachmentState::UploadFromClientToServerInProgress:
    case AttachmentState::UploadFromClientToServerFailed:
        break;
    default:
        return refuse(QStringLiteral("This AttachmentState is set by the server only"));
    }
    // Changes only the local copy; the new state takes effect with updateAttachment() below.
    attachment.setAttachmentState(m_request.attachmentState());
    attachment.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    attachments->updateAttachment(attachment);
    return new UpdateAttachmentStateResponse(m_request.requestId());
}

} // namespace network_message_processor_impl
