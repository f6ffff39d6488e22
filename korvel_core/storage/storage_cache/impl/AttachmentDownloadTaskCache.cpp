/*
 * Answers lookups from one task map keyed by attachment id and sends each write to the SQL DAO
 * before the map. If the DAO throws, the map is not touched and still matches the last successful
 * write.
 */
#include <storage_cache/impl/AttachmentDownloadTaskCache.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace storage_cache_impl
{
// The loader captures the DAO pointer, not the tasks, so the DAO must outlive this cache.
AttachmentDownloadTaskCache::AttachmentDownloadTaskCache(AttachmentDownloadTaskDao* attachmentDownloadTaskDao)
    : m_attachmentDownloadTaskDao(attachmentDownloadTaskDao)
    , m_tasks([attachmentDownloadTaskDao] { return attachmentDownloadTaskDao->selectAllAttachmentDownloadTasks(); })
{
}

void AttachmentDownloadTaskCache::insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask& task)
{
    m_attachmentDownloadTaskDao->insertOrReplaceAttachmentDownloadTask(task);
    m_tasks.insertOrReplace(task);
}

void AttachmentDownloadTaskCache::deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    m_attachmentDownloadTaskDao->deleteAttachmentDownloadTaskByAttachmentId(attachmentId);
    m_tasks.remove(attachmentId);
}

AttachmentDownloadTask AttachmentDownloadTaskCache::findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    return m_tasks.find(attachmentId);
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskCache::selectAllAttachmentDownloadTasks()
{
    return m_tasks.all();
}

QString AttachmentDownloadTaskCache::toString() const
{
    return m_tasks.toString(KORVEL_SHORT_CLASS_NAME);
}

void AttachmentDownloadTaskCache::clear()
{
    m_tasks.clear();
}
}
