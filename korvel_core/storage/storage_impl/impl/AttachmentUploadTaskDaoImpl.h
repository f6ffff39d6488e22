#pragma once

// The SQLite attachment upload task DAO over the table ATTACHMENT_UPLOAD_TASK: at most one task per
// attachment (the attachment id is the key), holding the local file's path and the transfer's
// state.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement (a task for a missing attachment among them) is logged at critical level and
// thrown as StorageException; a missing row is never an error.

#include <storage/AttachmentUploadTaskDao.h>

namespace storage_impl
{
class DaoImplNeeds;

class AttachmentUploadTaskDaoImpl : public AttachmentUploadTaskDao
{
public:
    // Creates the table unless it exists.
    explicit AttachmentUploadTaskDaoImpl(DaoImplNeeds* needs);

    // A second task for the same attachment replaces the first.
    void insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask& task) override;
    void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    // In the order the database returns them.
    QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() override;

private:
    DaoImplNeeds* m_needs;
};
}
