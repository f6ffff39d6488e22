#pragma once

// The attachment upload task DAO the engine sees: every upload task in memory after the first use,
// writes made through the SQL DAO first. Main thread only; no locks.

#include <storage/AttachmentUploadTaskDao.h>

#include <storage_cache/impl/AttachmentTransferTaskMap.h>

#include <persistent_data_entities/AttachmentUploadTask.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace storage_cache_impl
{
class AttachmentUploadTaskCache : public AttachmentUploadTaskDao
{
public:
    // The SQL DAO; not owned.
    explicit AttachmentUploadTaskCache(AttachmentUploadTaskDao* attachmentUploadTaskDao)
        : m_tasks(attachmentUploadTaskDao,
                  {&AttachmentUploadTaskDao::insertOrReplaceAttachmentUploadTask,
                   &AttachmentUploadTaskDao::deleteAttachmentUploadTaskByAttachmentId,
                   &AttachmentUploadTaskDao::selectAllAttachmentUploadTasks})
    {
    }

    void insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask& task) override { m_tasks.insertOrReplace(task); }
    void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override { m_tasks.remove(attachmentId); }
    AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override
    {
        return m_tasks.find(attachmentId);
    }
    // In ascending attachment id order.
    QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() override { return m_tasks.all(); }

    // AttachmentUploadTaskCache[2]: the number of tasks held, 0 before the first use.
    QString toString() const { return m_tasks.toString(KORVEL_SHORT_CLASS_NAME); }
    void clear() { m_tasks.clear(); }

private:
    AttachmentTransferTaskMap<AttachmentUploadTaskDao, AttachmentUploadTask> m_tasks;
};
}
