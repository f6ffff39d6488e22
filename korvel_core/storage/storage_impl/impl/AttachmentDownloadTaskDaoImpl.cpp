/*
 * Keeps at most one download task per attachment, with the attachment id as primary key. Saving a
 * task replaces the earlier one, so the same call serves for creating it and for changing its
 * state. The methods bind by position, execute and check; the two reads check once more after
 * stepping through the rows and then finish the query.
 */
#include <storage_impl/impl/AttachmentDownloadTaskDaoImpl.h>

#include <storage_impl/impl/AttachmentTransferTaskRow.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/AttachmentDownloadTask.h>

namespace storage_impl
{
AttachmentDownloadTaskDaoImpl::AttachmentDownloadTaskDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(QStringLiteral("CREATE TABLE IF NOT EXISTS ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY "
                                         "KEY, FILE_PATH_NAME TEXT, STATE INTEGER NOT NULL, FOREIGN KEY (ATTACHMENT_ID) "
                                         "REFERENCES ATTACHMENT (ATTACHMENT_ID))"));
}

// REPLACE removes the old row and inserts a new one, so path and state both come from `task`.
// Saving attachment 7 with one state and then with another leaves a single row holding the second.
void AttachmentDownloadTaskDaoImpl::insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask& task)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "INSERT OR REPLACE INTO ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID, FILE_PATH_NAME, STATE ) VALUES (?, ?, ?)");
    query->bindValue(0, task.attachmentId());
    query->bindValue(1, task.filePathName());
    query->bindValue(2, int(task.state().intValue()));
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

void AttachmentDownloadTaskDaoImpl::deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    QSqlQuery* query = m_needs->preparedQuery("DELETE FROM ATTACHMENT_DOWNLOAD_TASK WHERE ATTACHMENT_ID = ?");
    query->bindValue(0, attachmentId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

AttachmentDownloadTask AttachmentDownloadTaskDaoImpl::findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    QSqlQuery* query = m_needs->preparedQuery("SELECT * FROM ATTACHMENT_DOWNLOAD_TASK WHERE ATTACHMENT_ID = ?");
    query->bindValue(0, attachmentId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    // Stays default-constructed when the attachment has no task.
    AttachmentDownloadTask task;
    if (query->next())
        task = attachmentTransferTaskFromRow<AttachmentDownloadTask>(*query);
    // `next()` returns false at the end of the rows and on a failure alike; only this check tells
    // them apart.
    KORVEL_STORAGE_CHECK(*query);
    // Releases the result set, so the prepared statement does not stay active after the read.
    query->finish();
    return task;
}

// Without ORDER BY the order of the tasks is not guaranteed.
QList<AttachmentDownloadTask> AttachmentDownloadTaskDaoImpl::selectAllAttachmentDownloadTasks()
{
    QSqlQuery* query = m_needs->preparedQuery("SELECT * FROM ATTACHMENT_DOWNLOAD_TASK");
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    QList<AttachmentDownloadTask> tasks;
    while (query->next())
        tasks.append(attachmentTransferTaskFromRow<AttachmentDownloadTask>(*query));
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return tasks;
}
}
