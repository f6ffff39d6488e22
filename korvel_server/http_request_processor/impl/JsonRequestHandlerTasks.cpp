/*
 * Posts a text message and then its files, one step at a time. `CreateTextMessageTask` passes the
 * new message's id to `AddAttachmentsTask`, which walks the file list with one `AddAttachmentTask`
 * per file; that task creates the attachment, has the pool place the bytes and reports back. Each
 * level connects to `finished` before it calls `start` on the level below, and the first failure
 * travels up and ends the chain. The `storedAt` path shared by copies of a file record carries the
 * stored location from one attachment to the next.
 */
#include "JsonRequestHandlerTasks.h"

#include "JsonRequestHandler.h"
#include "RequestOutcomeReply.h"

#include <korvel_server_core/KorvelServer.h>
#include <network_message_processor/RequestHandler.h>

#include <attachment_file_storage/AttachmentFileStorage.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <persistent_data_entities/Attachment.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QThreadPool>

using namespace client_server_protocol;

namespace http_request_processor_impl
{

// As a child of the route handler the task is destroyed with it, so `m_routeHandler` stays valid
// for the task's whole life.
JsonRequestHandlerTask::JsonRequestHandlerTask(JsonRequestHandler* routeHandler)
    : QObject(routeHandler), m_routeHandler(routeHandler)
{
}

// The receiver owns the response, so this default frees it unread. `JsonReplyTask` overrides it
// for the tasks that need the answer.
void JsonRequestHandlerTask::onResponseCreated(Response* response)
{
    delete response;
}

void JsonRequestHandlerTask::finish(const JsonResponse& result)
{
    // Directly connected receivers run inside this emit and may finish their own tasks there; the
    // deletion is only scheduled, so this object outlives the whole cascade.
    emit finished(result);
    deleteLater();
}

JsonResponse JsonRequestHandlerTask::startRequest(const Request& request)
{
    const RequestAdmission admission = m_routeHandler->admit(request, QByteArray());
    if (!admission.isAdmitted())
        return replyToRefusal(admission);
    admission.start(this, &JsonRequestHandlerTask::onResponseCreated, Qt::DirectConnection);
    // OK says only that the handler was started. Its outcome, even an error that came during
    // `start`, is reported through `finished`.
    return JsonResponse::ok();
}

JsonResponse JsonRequestHandlerTask::errorOf(const Response& response)
{
    return replyToResponseError(response.error());
}

CreateTextMessageTask::CreateTextMessageTask(qint64 roomId, const QString& text, const QList<SharedFile>& files,
                                             JsonRequestHandler* routeHandler)
    : JsonReplyTask(routeHandler), m_roomId(roomId), m_text(text), m_files(files)
{
}

JsonResponse CreateTextMessageTask::start()
{
    const CreateTextMessageRequest request(Request::nextRequestId(), m_roomId, 0, TextMessageType::Regular,
                                           TextMarkupType::TextPlain, m_text, QByteArray());
    const JsonResponse started = startRequest(request);
    // No response will come, so `finish` will not run and the task has to arrange its own
    // deletion; the caller learns the reason from the return value.
    if (!started.isOk())
        deleteLater();
    return started;
}

void CreateTextMessageTask::onReply(const CreateTextMessageResponse& created)
{
    // `AddAttachmentsTask` reads the file at index 0 as soon as it starts, so an empty list has to
    // end here.
    if (m_files.isEmpty()) {
        finish(JsonResponse::ok());
        return;
    }
    auto* attachments = new AddAttachmentsTask(m_roomId, created.createdTextMessageId(), m_files, m_routeHandler);
    connect(attachments, &JsonRequestHandlerTask::finished, this, &CreateTextMessageTask::finish);
    const JsonResponse started = attachments->start();
    // A failed start emits nothing, so the result is passed on by hand. After a good start the
    // connection above delivers it, possibly already before this line.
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
    // The first failed file ends the chain, and the files after it are not started.
    if (!result.isOk()) {
        finish(result);
        return;
    }
    // With two files, the first result moves the index to 1 and queues the next file; the second
    // moves it to 2, which equals the size, and the task finishes with OK.
    ++m_index;
    if (m_index >= m_files.size()) {
        finish(JsonResponse::ok());
        return;
    }
    // From the loop, not from inside the finished file's chain.
    QMetaObject::invokeMethod(this, [this] {
        // The queued call has this task as its context, so Qt drops it if the task is destroyed
        // first. A refused start sends no `finished`, hence the explicit `finish`.
        const JsonResponse started = startFile();
        if (!started.isOk())
            finish(started);
    }, Qt::QueuedConnection);
}

AddAttachmentTask::AddAttachmentTask(qint64 roomId, qint64 textMessageId, const SharedFile& file,
                                     JsonRequestHandler* routeHandler)
    : JsonReplyTask(routeHandler), m_roomId(roomId), m_textMessageId(textMessageId), m_file(file)
{
}

JsonResponse AddAttachmentTask::start()
{
    // Checked before the request is made: the size is read from the file, and no attachment should
    // be created for bytes that are not there.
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

void AddAttachmentTask::onReply(const CreateAttachmentResponse& created)
{
    KorvelServer* server = m_routeHandler->korvelServer();
    const Attachment& a = created.attachment();
    // A created attachment waits for its client to say when it was made; this one is made now.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The state is set to in progress before the pool gets the file, so the final state set
    // afterwards cannot be overwritten by this one. A creation time of 0 becomes `now`, while one
    // of 500 stays 500; the last argument is `now` in both cases.
    server->engine()->attachmentEngine()->updateAttachment(
        Attachment(a.attachmentId(), a.textMessageId(), a.roomId(), AttachmentState::UploadFromClientToServerInProgress,
                   a.fileName(), a.fileSize(), m_file.checksum, a.properties(),
                   a.createdUtcMillis() != 0 ? a.createdUtcMillis() : now, now));
    const QString path = AttachmentFileStorage::instance(server)->attachmentFilePath(a.attachmentId());
    QPointer<AddAttachmentTask> self(this);
    QPointer<KorvelServer> guardedServer(server);
    // Copied because `a` refers into the response, which is freed once `onReply` returns, long
    // before the lambdas may run.
    const qint64 attachmentId = a.attachmentId();
    // The pool gets its own copy of the `storedAt` text, since `onFileStored` writes the shared
    // string on the main thread. The lambda is mutable so that `device` can be moved out of it: if
    // the task dies meanwhile, this may be the last reference to the file.
    QThreadPool::globalInstance()->start([self, guardedServer, attachmentId, path, device = m_file.file,
                                          sameBytes = *m_file.storedAt]() mutable {
        const bool stored = AttachmentFileStorage::placeFile(path, device.get(), sameBytes);
        // The part's file is let go on the thread that made it.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, guardedServer, attachmentId, path, stored,
                                                                 device = std::move(device)] {
            // The attachment's state follows its file even when the request is gone.
            if (guardedServer)
                guardedServer->engine()->attachmentEngine()->updateAttachmentState(
                    attachmentId, stored ? AttachmentState::ReadyForDownloadFromServerToClient
                                         : AttachmentState::UploadFromClientToServerFailed);
            if (self)
                self->onFileStored(stored, path);
        }, Qt::QueuedConnection);
    });
}

void AddAttachmentTask::onFileStored(bool isStored, const QString& path)
{
    // Only the first success records a path; a failure leaves it empty, so the next attachment
    // with this file starts without one. It is written before `finish`, because a receiver of
    // `finished` may go on to the next attachment at once.
    if (isStored && m_file.storedAt->isEmpty())
        *m_file.storedAt = path;
    finish(isStored ? JsonResponse::ok() : JsonResponse::internalServerError(QStringLiteral("Attachment data read error")));
}

} // namespace http_request_processor_impl

#include "moc_JsonRequestHandlerTasks.cpp"
