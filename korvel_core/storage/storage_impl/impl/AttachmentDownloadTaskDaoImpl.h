#pragma once

// The SQLite attachment download task DAO over the table ATTACHMENT_DOWNLOAD_TASK: at most one task per
// attachment (the attachment id is the key), holding the local file's path and the transfer's
// state.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement (a task for a missing attachment among them) is logged at critical level and
// thrown as StorageException; a missing row is never an error.

#include <storage/AttachmentDownloadTaskDao.h>

#include <storage_impl/impl/AttachmentTransferTaskTable.h>

namespace storage_impl
{
class AttachmentDownloadTaskDaoImpl : public AttachmentDownloadTaskDao
{
public:
    // Creates the table unless it exists.
    explicit AttachmentDownloadTaskDaoImpl(DaoImplNeeds* needs) : m_table(needs) {}

    // A second task for the same attachment replaces the first.
    void insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask& task) override
    {
        m_table.insertOrReplace(task, KORVEL_STORAGE_HERE);
    }
    void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override
    {
        m_table.remove(attachmentId, KORVEL_STORAGE_HERE);
    }
    AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override
    {
        return m_table.find(attachmentId, KORVEL_STORAGE_HERE);
    }
    // In the order the database returns them.
    QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() override { return m_table.selectAll(KORVEL_STORAGE_HERE); }

    static constexpr const char* CreateTableStatement = AttachmentTransferTaskStatements<AttachmentDownloadTask>::CreateTable;

private:
    AttachmentTransferTaskTable<AttachmentDownloadTask> m_table;
};
}
