#include <engine/impl/AttachmentDownloadTaskEngineImpl.h>

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/EngineEvents.h>
#include <engine/impl/EngineLog.h>

#include <storage/AttachmentDao.h>
#include <storage/AttachmentDownloadTaskDao.h>
#include <storage/Storage.h>

#include <persistent_data_entities/Attachment.h>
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
    connect(m_staleDownloadTaskTimer, &QTimer::timeout, this,
            &AttachmentDownloadTaskEngineImpl::deleteStaleCompletedAttachmentDownloadTasks);
    m_staleDownloadTaskTimer->setInterval(StaleDownloadTaskCleanupIntervalInMillis);
    m_staleDownloadTaskTimer->start();
}

void AttachmentDownloadTaskEngineImpl::createAttachmentDownloadTask(const AttachmentDownloadTask& attachmentDownloadTask)
{
    const qint64 attachmentId = attachmentDownloadTask.attachmentId();
    const Attachment attachment = m_storage->attachmentDao()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        engineCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    AttachmentDownloadTaskDao* dao = m_storage->attachmentDownloadTaskDao();
    if (!dao->findAttachmentDownloadTaskByAttachmentId(attachmentId).isNull()) {
        engineCritical() << "AttachmentDownloadTask is already created for this attachment:" << attachment.toString();
        return;
    }
    dao->insertOrReplaceAttachmentDownloadTask(attachmentDownloadTask);
    emit engineEvent(AttachmentDownloadTaskCreatedEngineEvent(attachmentDownloadTask, attachment));
}

void AttachmentDownloadTaskEngineImpl::updateAttachmentDownloadTask(const AttachmentDownloadTask& attachmentDownloadTask)
{
    AttachmentDownloadTaskDao* dao = m_storage->attachmentDownloadTaskDao();
    const AttachmentDownloadTask stored = dao->findAttachmentDownloadTaskByAttachmentId(attachmentDownloadTask.attachmentId());
    if (stored.isNull()) {
        engineCritical() << "AttachmentDownloadTask not found by attachmentId=" << attachmentDownloadTask.attachmentId();
        return;
    }
    dao->insertOrReplaceAttachmentDownloadTask(attachmentDownloadTask);
    emit engineEvent(AttachmentDownloadTaskUpdatedEngineEvent(attachmentDownloadTask, stored));
}

void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTask(qint64 attachmentId)
{
    AttachmentDownloadTaskDao* dao = m_storage->attachmentDownloadTaskDao();
    const AttachmentDownloadTask stored = dao->findAttachmentDownloadTaskByAttachmentId(attachmentId);
    if (stored.isNull()) {
        engineCritical() << "AttachmentDownloadTask not found by attachmentId=" << attachmentId;
        return;
    }
    dao->deleteAttachmentDownloadTaskByAttachmentId(attachmentId);
    emit engineEvent(AttachmentDownloadTaskDeletedEngineEvent(stored));
}

void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTasksByAttachmentIds(const FlatSet<qint64>& attachmentIds)
{
    if (attachmentIds.isEmpty())
        return;
    for (const AttachmentDownloadTask& task : selectAllAttachmentDownloadTasks()) {
        if (attachmentIds.contains(task.attachmentId()))
            deleteAttachmentDownloadTask(task.attachmentId());
    }
}

AttachmentDownloadTask AttachmentDownloadTaskEngineImpl::findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    return m_storage->attachmentDownloadTaskDao()->findAttachmentDownloadTaskByAttachmentId(attachmentId);
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskEngineImpl::selectAllAttachmentDownloadTasks()
{
    return m_storage->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks();
}

void AttachmentDownloadTaskEngineImpl::deleteStaleCompletedAttachmentDownloadTasks()
{
    for (const AttachmentDownloadTask& task : selectAllAttachmentDownloadTasks()) {
        if (task.state() != AttachmentDownloadTaskState::Completed)
            continue;
        const QFileInfo file(task.filePathName());
        bool isStale = !file.isFile();
        if (!isStale) {
            const Attachment attachment =
                m_engine->attachmentEngine()->findAttachmentByAttachmentId(task.attachmentId());
            if (attachment.isNull()) {
                engineCritical() << EngineErrorText::attachmentNotFound(task.attachmentId());
                isStale = true;
            } else {
                isStale = attachment.fileSize() != file.size();
            }
        }
        if (isStale)
            deleteAttachmentDownloadTask(task.attachmentId());
    }
}
}
