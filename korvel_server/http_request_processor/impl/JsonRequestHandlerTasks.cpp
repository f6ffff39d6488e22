#include "JsonRequestHandlerTasks.h"

#include "JsonRequestHandler.h"
#include "RequestOutcomeReply.h"

#include <korvel_server_core/KorvelServer.h>
#include <network_message_processor/RequestHandler.h>

#include <attachment_file_storage/AttachmentFileStorage.h>
#include <client_server_protocol/src/AttachmentMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <persistent_data_entities/Attachment.h>

#include <QDateTime>
#include <QFile>
#include <QSharedPointer>

using namespace client_server_protocol;

namespace http_request_processor_impl
{

JsonRequestHandlerTask::JsonRequestHandlerTask(JsonRequestHandler* routeHandler)
    : QObject(routeHandler), m_routeHandler(routeHandler)
{
}

void JsonRequestHandlerTask::onResponseCreated(Response* response)
{
    delete response;
}

void JsonRequestHandlerTask::finish(const JsonResponse& result)
{
    emit finished(result);
    deleteLater();
}

JsonResponse JsonRequestHandlerTask::startRequest(const Request& request)
{
    const RequestAdmission admission = m_routeHandler->admit(request, QByteArray());
    if (!admission.isAdmitted())
        return replyToRefusal(admission);
    admission.start(this, &JsonRequestHandlerTask::onResponseCreated, Qt::DirectConnection);
    return JsonResponse::ok();
}

JsonResponse JsonRequestHandlerTask::errorOf(const Response& response)
{
    return replyToResponseError(response.error());
}

CreateTextMessageTask::CreateTextMessageTask(qint64 roomId, const QString& text, const QList<SharedFile>& files,
                                             JsonRequestHandler* routeHandler)
    : JsonRequestHandlerTask(routeHandler), m_roomId(roomId), m_text(text), m_files(files)
{
}

JsonResponse CreateTextMessageTask::start()
{
    const CreateTextMessageRequest request(Request::nextRequestId(), m_roomId, 0, TextMessageType::Regular,
                                           TextMarkupType::TextPlain, m_text, QByteArray());
    const JsonResponse started = startRequest(request);
    if (!started.isOk())
        deleteLater();
    return started;
}

void CreateTextMessageTask::onResponseCreated(Response* response)
{
    std::unique_ptr<Response> owned(response);
    const auto* created = dynamic_cast<const CreateTextMessageResponse*>(response);
    if (!created) {
        finish(JsonResponse::internalServerError(QStringLiteral("CreateTextMessageResponse is null")));
        return;
    }
    const JsonResponse error = errorOf(*created);
    if (!error.isOk() || m_files.isEmpty()) {
        finish(error);
        return;
    }
    auto* attachments = new AddAttachmentsTask(m_roomId, created->createdTextMessageId(), m_files, m_routeHandler);
    connect(attachments, &JsonRequestHandlerTask::finished, this, &CreateTextMessageTask::finish);
    const JsonResponse started = attachments->start();
    if (!started.isOk())
        finish(started);
}

AddAttachmentsTask::AddAttachmentsTask(qint64 roomId, qint64 textMessageId, const QList<SharedFile>& files,
                                       JsonRequestHandler* routeHandler)
    : JsonRequestHandlerTask(routeHandler), m_roomId(roomId), m_textMessageId(textMessageId), m_files(files)
{
}

JsonResponse AddAttachmentsTask::start()
{
    const JsonResponse result = startFile();
    if (!result.isOk())
        deleteLater();
    return result;
}

JsonResponse AddAttachmentsTask::startFile()
{
    auto* task = new AddAttachmentTask(m_roomId, m_textMessageId, m_files.at(m_index), m_routeHandler);
    connect(task, &JsonRequestHandlerTask::finished, this, &AddAttachmentsTask::onAttachmentTaskFinished);
    return task->start();
}

void AddAttachmentsTask::onAttachmentTaskFinished(const JsonResponse& result)
{
    if (!result.isOk()) {
        finish(result);
        return;
    }
    ++m_index;
    if (m_index >= m_files.size()) {
        finish(JsonResponse::ok());
        return;
    }
    const JsonResponse started = startFile();
    if (!started.isOk())
        finish(started);
}

AddAttachmentTask::AddAttachmentTask(qint64 roomId, qint64 textMessageId, const SharedFile& file,
                                     JsonRequestHandler* routeHandler)
    : JsonRequestHandlerTask(routeHandler), m_roomId(roomId), m_textMessageId(textMessageId), m_file(file)
{
}

JsonResponse AddAttachmentTask::start()
{
    if (!m_file.file) {
        deleteLater();
        return JsonResponse::internalServerError(QStringLiteral("Can't start CreateAttachmentRequest processing"));
    }
    const CreateAttachmentRequest request(Request::nextRequestId(), m_roomId, m_textMessageId, m_file.fileName,
                                          m_file.file->size());
    const JsonResponse started = startRequest(request);
    if (!started.isOk())
        deleteLater();
    return started;
}

namespace
{

// Copies the part's temporary file into the store; a device that is not a file is written whole.
bool storeFile(AttachmentFileStorage* storage, qint64 attachmentId, const std::shared_ptr<QIODevice>& device)
{
    if (auto* file = dynamic_cast<QFile*>(device.get())) {
        // The store's handle keeps the part's data alive as long as it holds it.
        QSharedPointer<QFile> shared(file, [keep = device](QFile*) {});
        return storage->copyAttachmentFile(attachmentId, shared);
    }
    device->seek(0);
    const QByteArray data = device->readAll();
    return !data.isEmpty() && storage->writeAttachmentFile(attachmentId, data);
}

} // namespace

void AddAttachmentTask::onResponseCreated(Response* response)
{
    std::unique_ptr<Response> owned(response);
    const auto* created = dynamic_cast<const CreateAttachmentResponse*>(response);
    if (!created) {
        finish(JsonResponse::internalServerError(QStringLiteral("CreateAttachmentResponse is null")));
        return;
    }
    // Nothing is stored for an attachment that was not created.
    const JsonResponse error = errorOf(*created);
    if (!error.isOk()) {
        finish(error);
        return;
    }
    KorvelServer* server = m_routeHandler->korvelServer();
    const Attachment& a = created->attachment();
    AttachmentEngine* attachments = server->engine()->attachmentEngine();
    attachments->updateAttachment(Attachment(a.attachmentId(), a.textMessageId(), a.roomId(),
                                             AttachmentState::UploadFromClientToServerInProgress, a.fileName(),
                                             a.fileSize(), m_file.checksum, a.properties(), a.createdUtcMillis(),
                                             QDateTime::currentMSecsSinceEpoch()));
    const bool stored = storeFile(AttachmentFileStorage::instance(server), a.attachmentId(), m_file.file);
    attachments->updateAttachmentState(a.attachmentId(), stored ? AttachmentState::ReadyForDownloadFromServerToClient
                                                                : AttachmentState::UploadFromClientToServerFailed);
    finish(stored ? JsonResponse::ok() : JsonResponse::internalServerError(QStringLiteral("Attachment data read error")));
}

} // namespace http_request_processor_impl
