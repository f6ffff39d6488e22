/*
 * Keeps upload tasks in SQLite, one row per attachment. The constructor creates the table, so the
 * statements prepared later find it. Each operation then borrows a prepared query from the shared
 * needs object, binds its values, executes and checks for an error before using any result. Reads
 * turn rows into tasks through the conversion shared with the download side.
 */
#include <storage_impl/impl/AttachmentUploadTaskDaoImpl.h>

#include <storage_impl/impl/AttachmentTransferTaskRow.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/AttachmentUploadTask.h>

namespace storage_impl
{
AttachmentUploadTaskDaoImpl::AttachmentUploadTaskDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    // Column order matters here: the reads use SELECT * and the row conversion takes id, path and
    // state from positions 0, 1 and 2.
    m_needs->execSqlQuery(QStringLiteral("CREATE TABLE IF NOT EXISTS ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY "
                                         "KEY, FILE_PATH_NAME TEXT, STATE INTEGER NOT NULL, FOREIGN KEY (ATTACHMENT_ID) "
                                         "REFERENCES ATTACHMENT (ATTACHMENT_ID))"));
}

void AttachmentUploadTaskDaoImpl::insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask& task)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "INSERT OR REPLACE INTO ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID, FILE_PATH_NAME, STATE ) VALUES (?, ?, ?)");
    query->bindValue(0, task.attachmentId());
    query->bindValue(1, task.filePathName());
    query->bindValue(2, int(task.state().intValue()));
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

void AttachmentUploadTaskDaoImpl::deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    QSqlQuery* query = m_needs->preparedQuery("DELETE FROM ATTACHMENT_UPLOAD_TASK WHERE ATTACHMENT_ID = ?");
    query->bindValue(0, attachmentId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

AttachmentUploadTask AttachmentUploadTaskDaoImpl::findAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    QSqlQuery* query = m_needs->preparedQuery("SELECT * FROM ATTACHMENT_UPLOAD_TASK WHERE ATTACHMENT_ID = ?");
    query->bindValue(0, attachmentId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    AttachmentUploadTask task;
    if (query->next())
        task = attachmentTransferTaskFromRow<AttachmentUploadTask>(*query);
    // next() returns false both for no row and for a failed step, so a second check tells an
    // absent task from an error.
    KORVEL_STORAGE_CHECK(*query);
    // The query belongs to the pool and outlives this call, so its cursor is released here rather
    // than by a destructor.
    query->finish();
    return task;
}

QList<AttachmentUploadTask> AttachmentUploadTaskDaoImpl::selectAllAttachmentUploadTasks()
{
    QSqlQuery* query = m_needs->preparedQuery("SELECT * FROM ATTACHMENT_UPLOAD_TASK");
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    QList<AttachmentUploadTask> tasks;
    while (query->next())
        tasks.append(attachmentTransferTaskFromRow<AttachmentUploadTask>(*query));
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return tasks;
}
}
