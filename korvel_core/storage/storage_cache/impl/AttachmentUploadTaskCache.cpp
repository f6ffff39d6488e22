/*
 * Fronts the SQL upload task DAO with tasks held in memory: a write goes to the DAO and then to
 * the held tasks, while lookups and listings go through the held tasks, which take the DAO's
 * select-all as their source.
 */
#include <storage_cache/impl/AttachmentUploadTaskCache.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace storage_cache_impl
{
AttachmentUploadTaskCache::AttachmentUploadTaskCache(AttachmentUploadTaskDao* attachmentUploadTaskDao)
    : m_attachmentUploadTaskDao(attachmentUploadTaskDao)
    , m_tasks([attachmentUploadTaskDao] { return attachmentUploadTaskDao->selectAllAttachmentUploadTasks(); })
{
}

void AttachmentUploadTaskCache::insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask& task)
{
    // The database comes first: if this call throws, the next line is not reached and the held
    // tasks never show a task the table lacks.
    m_attachmentUploadTaskDao->insertOrReplaceAttachmentUploadTask(task);
    m_tasks.insertOrReplace(task);
}

void AttachmentUploadTaskCache::deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    m_attachmentUploadTaskDao->deleteAttachmentUploadTaskByAttachmentId(attachmentId);
    m_tasks.remove(attachmentId);
}

AttachmentUploadTask AttachmentUploadTaskCache::findAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    return m_tasks.find(attachmentId);
}

QList<AttachmentUploadTask> AttachmentUploadTaskCache::selectAllAttachmentUploadTasks()
{
    return m_tasks.all();
}

QString AttachmentUploadTaskCache::toString() const
{
    return m_tasks.toString(KORVEL_SHORT_CLASS_NAME);
}

void AttachmentUploadTaskCache::clear()
{
    m_tasks.clear();
}
}
