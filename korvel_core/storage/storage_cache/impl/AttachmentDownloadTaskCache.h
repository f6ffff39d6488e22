#pragma once

// The attachment download task DAO the engine sees: every download task in memory after the first use,
// writes made through the SQL DAO first. Main thread only; no locks.

#include <storage/AttachmentDownloadTaskDao.h>

#include <storage_cache/impl/AttachmentTransferTaskMap.h>

#include <persistent_data_entities/AttachmentDownloadTask.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace storage_cache_impl
{
class AttachmentDownloadTaskCache : public AttachmentDownloadTaskDao
{
public:
    // The SQL DAO; not owned.
    explicit AttachmentDownloadTaskCache(AttachmentDownloadTaskDao* attachmentDownloadTaskDao)
        : m_tasks(attachmentDownloadTaskDao,
                  {&AttachmentDownloadTaskDao::insertOrReplaceAttachmentDownloadTask,
                   &AttachmentDownloadTaskDao::deleteAttachmentDownloadTaskByAttachmentId,
                   &AttachmentDownloadTaskDao::selectAllAttachmentDownloadTasks})
    {
    }

    void insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask& task) override { m_tasks.insertOrReplace(task); }
    void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override { m_tasks.remove(attachmentId); }
    AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override
    {
        return m_tasks.find(attachmentId);
    }
    // In ascending attachment id order.
    QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() override { return m_tasks.all(); }

    // AttachmentDownloadTaskCache[2]: the number of tasks held, 0 before the first use.
    QString toString() const { return m_tasks.toString(KORVEL_SHORT_CLASS_NAME); }
    void clear() { m_tasks.clear(); }

private:
    AttachmentTransferTaskMap<AttachmentDownloadTaskDao, AttachmentDownloadTask> m_tasks;
};
}
