/*
 * Keeps the download task records and, once an hour, drops completed tasks whose downloaded file
 * no longer matches its attachment. A timer owned by the engine calls the clean-up, which reads
 * the tasks, compares each file on disk with the attachment record from the attachment engine, and
 * deletes stale tasks through this engine's own delete method.
 */
#include <engine/impl/AttachmentDownloadTaskEngineImpl.h>

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/impl/AttachmentTaskOperations.h>

#include <storage/AttachmentDownloadTaskDao.h>

#include <persistent_data_entities/AttachmentDownloadTask.h>

#include <QFileInfo>
namespace engine_impl
{
namespace
{
constexpr int StaleDownloadTaskCleanupIntervalInMillis = 3600000;
}

AttachmentDownloadTaskEngineImpl::AttachmentDownloadTaskEngineImpl(Storage* storage, Engine* engine)
    : AttachmentDownloadTaskEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
    , m_staleDownloadTaskTimer(new QTimer(this))
{
    // The first clean-up comes one interval after construction, and only while the thread runs an
    // event loop.
    connect(m_staleDownloadTaskTimer, &QTimer::timeout, this,
            &AttachmentDownloadTaskEngineImpl::deleteStaleCompletedAttachmentDownloadTasks);
    m_staleDownloadTaskTimer->setInterval(StaleDownloadTaskCleanupIntervalInMillis);
    m_staleDownloadTaskTimer->start();
}

// Supplies the create, update, delete, find and select methods that the clean-up below relies on.
KORVEL_ATTACHMENT_TASK_OPERATIONS(Download)

void AttachmentDownloadTaskEngineImpl::deleteStaleCompletedAttachmentDownloadTasks()
{
    // The list is returned by value, so deleting tasks inside the loop does not disturb the
    // iteration.
    for (const AttachmentDownloadTask& task : selectAllAttachmentDownloadTasks()) {
        if (task.state() != AttachmentDownloadTaskState::Completed)
            continue;
        const QFileInfo file(task.filePathName());
        // A missing path or a directory is stale at once, without an attachment lookup.
        bool isStale = !file.isFile();
        if (!isStale) {
            const Attachment attachment =
                m_engine->attachmentEngine()->findAttachmentByAttachmentId(task.attachmentId());
            if (attachment.isNull()) {
                engineCritical() << EngineErrorText::attachmentNotFound(task.attachmentId());
                isStale = true;
            } else {
                // Only sizes are compared: an 800-byte file for a 1000-byte attachment is stale,
                // while changed content of equal size is not noticed.
                isStale = attachment.fileSize() != file.size();
            }
        }
        if (isStale)
            deleteAttachmentDownloadTask(task.attachmentId());
    }
}
}

#include "moc_AttachmentDownloadTaskEngineImpl.cpp"
