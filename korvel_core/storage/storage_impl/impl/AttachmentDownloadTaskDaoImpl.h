#pragma once

// The SQLite attachment download task DAO over the table ATTACHMENT_DOWNLOAD_TASK: at most one task per
// attachment (the attachment id is the key), holding the local file's path and the transfer's
// state.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement (a task for a missing attachment among them) is logged at critical level and
// thrown as StorageException; a missing row is never an error.

#include <storage/AttachmentDownloadTaskDao.h>

namespace storage_impl
{
class DaoImplNeeds;

class AttachmentDownloadTaskDaoImpl : public AttachmentDownloadTaskDao
{
public:
    // Creates the table unless it exists.
    explicit AttachmentDownloadTaskDaoImpl(DaoImplNeeds* needs);

    // A second task for the same attachment replaces the first.
    void insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask& task) override;
    void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    // In the order the database returns them.
    QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() override;

private:
    DaoImplNeeds* m_needs;
};
}
