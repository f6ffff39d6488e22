#pragma once

// The attachment download task DAO the engine sees: every download task in memory after the first use,
// writes made through the SQL DAO first. Main thread only; no locks.

#include <storage/AttachmentDownloadTaskDao.h>

#include <storage_cache/impl/AttachmentTransferTaskMap.h>

#include <persistent_data_entities/AttachmentDownloadTask.h>

namespace storage_cache_impl
{
class AttachmentDownloadTaskCache : public AttachmentDownloadTaskDao
{
public:
    // The SQL DAO; not owned.
    explicit AttachmentDownloadTaskCache(AttachmentDownloadTaskDao* attachmentDownloadTaskDao);

    void insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask& task) override;
    void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    // In ascending attachment id order.
    QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() override;

    // AttachmentDownloadTaskCache[2]: the number of tasks held, 0 before the first use.
    QString toString() const;
    void clear();

private:
    AttachmentDownloadTaskDao* m_attachmentDownloadTaskDao;
    AttachmentTransferTaskMap<AttachmentDownloadTask> m_tasks;
};
}
