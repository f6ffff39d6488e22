#pragma once

// Attachment upload tasks: at most one per attachment. Implemented by the SQL storage and again
// by its cache; main thread only. Database failures throw StorageException; absence is never an
// error.

#include <QList>
#include <QtGlobal>

class AttachmentUploadTask;

class AttachmentUploadTaskDao
{
public:
    virtual ~AttachmentUploadTaskDao() = default;

    virtual void insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask& task) = 0;
    virtual void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) = 0;
    // The null task when absent.
    virtual AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() = 0;
};
