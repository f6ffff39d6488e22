/*
 * Answers in two steps, first the attachment's record and then its file on disk, and reports
 * presence and size in one response.
 */
#include "AttachmentFileInfoRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <attachment_file_storage/AttachmentFileStorage.h>
#include <client_server_protocol/src/AttachmentFileInfoResponse.h>
#include <engine/Engine.h>
#include <engine/AttachmentEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <QDebug>
#include <QFileInfo>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* AttachmentFileInfoRequestHandler::handle()
{
    const qint64 attachmentId = m_request.attachmentId();
    // The record is checked first, so no path is asked for an id the engine does not know.
    if (korvelServer()->engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).isNull()) {
        qCritical() << "Attachment not fount by attachmentId=" << attachmentId;
        return new AttachmentFileInfoResponse(m_request.requestId(), attachmentId, false, 0);
    }
    const QFileInfo file(AttachmentFileStorage::instance(korvelServer())->attachmentFilePath(attachmentId));
    const bool exists = file.exists();
    // The flag tells apart two cases with the same size: an empty file answers true and 0, a
    // missing one false and 0.
    return new AttachmentFileInfoResponse(m_request.requestId(), attachmentId, exists, exists ? file.size() : 0);
}

KORVEL_REQUEST_HANDLER(AttachmentFileInfoRequest)

} // namespace network_message_processor_impl
