/*
 * Applies a state change to an attachment after a fixed row of checks: the number is in the table,
 * the attachment exists, its stored state is not final, and the asked state is one a client may
 * report. Each failed check returns its own error before anything is written. Only then are the
 * state and the time set and the attachment handed to the engine.
 */
#include "UpdateAttachmentStateRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <engine/Engine.h>
#include <engine/AttachmentEngine.h>
#include <network_message_processor/impl/OutOfTableEnumerationRefusal.h>
#include <persistent_data_entities/Attachment.h>
#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* UpdateAttachmentStateRequestHandler::handle()
{
    const auto refuse = [this](const QString& text) {
        return new UpdateAttachmentStateResponse(m_request.requestId(), ResponseError::commonError(text));
    };
    if (const auto refusal = outOfTableEnumerationRefusal(m_request))
        return new UpdateAttachmentStateResponse(m_request.requestId(), *refusal);
    AttachmentEngine* attachments = korvelServer()->engine()->attachmentEngine();
    Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return refuse(QStringLiteral("Attachment not found by attachmentId."));
    // Tests the stored state, not the asked one: a finished attachment cannot be put back to
    // Initial.
    if (attachment.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient)
        return refuse(QStringLiteral("AttachmentState is in it's final state."));
    // A list of what is allowed, so a state added to the enumeration later is refused until it is
    // named here. The order of moves is not checked: going from a failed upload back to Initial
    // passes.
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
    attachment.setAttachmentState(m_request.attachmentState());
    attachment.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    attachments->updateAttachment(attachment);
    return new UpdateAttachmentStateResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(UpdateAttachmentStateRequest)

} // namespace network_message_processor_impl
