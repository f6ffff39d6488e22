/*
 * Gives a stored attachment its file checksum and marks its upload from the client as in progress.
 * The attachment is looked up by id, and an unknown one, or one that already has a checksum, is
 * refused before anything is written.
 */
#include "SetAttachmentFileChecksumRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <engine/Engine.h>
#include <engine/AttachmentEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetAttachmentFileChecksumRequestHandler::handle()
{
    const auto refuse = [this](const QString& text) {
        return new SetAttachmentFileChecksumResponse(m_request.requestId(), ResponseError::commonError(text));
    };
    AttachmentEngine* attachments = korvelServer()->engine()->attachmentEngine();
    const Attachment stored = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (stored.isNull())
        return refuse(QStringLiteral("Attachment not found by attachmentId."));
    // Keeps a non-empty checksum from being replaced; a repeated request also cannot set the state
    // back to in progress.
    if (!stored.fileChecksum().isEmpty())
        return refuse(QStringLiteral("Attachment already has checksum"));
    // The record is written back whole, so each field that is to stay must be copied from the
    // stored one.
    attachments->updateAttachment(Attachment(stored.attachmentId(), stored.textMessageId(), stored.roomId(),
                                             AttachmentState::UploadFromClientToServerInProgress, stored.fileName(),
                                             stored.fileSize(), m_request.attachmentFileChecksum(), stored.properties(),
                                             stored.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
    return new SetAttachmentFileChecksumResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetAttachmentFileChecksumRequest)

} // namespace network_message_processor_impl
