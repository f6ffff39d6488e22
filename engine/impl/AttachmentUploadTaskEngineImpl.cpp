#include <engine/impl/AttachmentUploadTaskEngineImpl.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <engine/impl/EngineLog.h>

#include <storage/AttachmentDao.h>
#include <storage/AttachmentUploadTaskDao.h>
#include <storage/Storage.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentUploadTask.h>

namespace engine_impl
{
AttachmentUploadTaskEngineImpl::AttachmentUploadTaskEngineImpl(Storage* storage, Engine* engine)
    : AttachmentUploadTaskEngine(engine), m_storage(storage), m_engine(engine)
{
}

void AttachmentUploadTaskEngineImpl::createAttachmentUploadTask(const AttachmentUploadTask& attachmentUploadTask)
{
    const qint64 attachmentId = attachmentUploadTask.attachmentId();
    const Attachment attachment = m_storage->attachmentDao()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        engineCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    AttachmentUploadTaskDao* dao = m_storage->attachmentUploadTaskDao();
    if (!dao->findAttachmentUploadTaskByAttachmentId(attachmentId).isNull()) {
        engineCritical() << "AttachmentUploadTask is already created for this attachment:" << attachment.toString();
        return;
    }
    dao->insertOrReplaceAttachmentUploadTask(attachmentUploadTask);
    emit engineEvent(AttachmentUploadTaskCreatedEngineEvent(attachmentUploadTask, attachment));
}

void AttachmentUploadTaskEngineImpl::updateAttachmentUploadTask(const AttachmentUploadTask& attachmentUploadTask)
{
    AttachmentUploadTaskDao* dao = m_storage->attachmentUploadTaskDao();
    const AttachmentUploadTask stored = dao->findAttachmentUploadTaskByAttachmentId(attachmentUploadTask.attachmentId());
    if (stored.isNull()) {
        engineCritical() << "AttachmentUploadTask not found by attachmentId=" << attachmentUploadTask.attachmentId();
        return;
    }
    dao->insertOrReplaceAttachmentUploadTask(attachmentUploadTask);
    emit engineEvent(AttachmentUploadTaskUpdatedEngineEvent(attachmentUploadTask, stored));
}

void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTask(qint64 attachmentId)
{
    AttachmentUploadTaskDao* dao = m_storage->attachmentUploadTaskDao();
    const AttachmentUploadTask stored = dao->findAttachmentUploadTaskByAttachmentId(attachmentId);
    if (stored.isNull()) {
        engineCritical() << "AttachmentUploadTask not found by attachmentId=" << attachmentId;
        return;
    }
    dao->deleteAttachmentUploadTaskByAttachmentId(attachmentId);
    emit engineEvent(AttachmentUploadTaskDeletedEngineEvent(stored));
}

void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTasksByAttachmentIds(const FlatSet<qint64>& attachmentIds)
{
    if (attachmentIds.isEmpty())
        return;
    for (const AttachmentUploadTask& task : selectAllAttachmentUploadTasks()) {
        if (attachmentIds.contains(task.attachmentId()))
            deleteAttachmentUploadTask(task.attachmentId());
    }
}

AttachmentUploadTask AttachmentUploadTaskEngineImpl::findAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    return m_storage->attachmentUploadTaskDao()->findAttachmentUploadTaskByAttachmentId(attachmentId);
}

QList<AttachmentUploadTask> AttachmentUploadTaskEngineImpl::selectAllAttachmentUploadTasks()
{
    return m_storage->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks();
}
}
