#pragma once

// The attachment upload task DAO the engine sees: every upload task in memory after the first use,
// writes made through the SQL DAO first. Main thread only; no locks.

#include <storage/AttachmentUploadTaskDao.h>

#include <storage_cache/impl/AttachmentTransferTaskMap.h>

#include <persistent_data_entities/AttachmentUploadTask.h>

namespace storage_cache_impl
{
class AttachmentUploadTaskCache : public AttachmentUploadTaskDao
{
public:
    // The SQL DAO; not owned.
    explicit AttachmentUploadTaskCache(AttachmentUploadTaskDao* attachmentUploadTaskDao);

    void insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask& task) override;
    void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    // In ascending attachment id order.
    QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() override;

    // AttachmentUploadTaskCache[2]: the number of tasks held, 0 before the first use.
    QString toString() const;
    void clear();

private:
    AttachmentUploadTaskDao* m_attachmentUploadTaskDao;
    AttachmentTransferTaskMap<AttachmentUploadTask> m_tasks;
};
}
