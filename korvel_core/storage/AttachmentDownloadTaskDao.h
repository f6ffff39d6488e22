#pragma once

// Attachment download tasks: at most one per attachment. Implemented by the SQL storage and again
// by its cache; main thread only. Database failures throw StorageException; absence is never an
// error.

#include <QList>
#include <QtGlobal>

class AttachmentDownloadTask;

class AttachmentDownloadTaskDao
{
public:
    virtual ~AttachmentDownloadTaskDao() = default;

    virtual void insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask& task) = 0;
    virtual void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) = 0;
    // The null task when absent.
    virtual AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() = 0;
};
