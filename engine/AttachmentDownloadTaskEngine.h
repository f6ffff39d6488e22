#pragma once

// The attachment download tasks: at most one per attachment, created only for a stored attachment,
// replaced, deleted one by one or for a set of attachments, and listed.
// Once an hour it also removes the completed tasks whose file or attachment has gone.
// Main thread only; see Engine.h for the rules every sub-engine follows.

#include <QList>
#include <QObject>

#include <persistent_data_entities/FlatSet.h>

class AttachmentDownloadTask;

class AttachmentDownloadTaskEngine : public QObject
{
public:
    explicit AttachmentDownloadTaskEngine(QObject* parent);

    virtual void createAttachmentDownloadTask(const AttachmentDownloadTask& attachmentDownloadTask) = 0;
    virtual void updateAttachmentDownloadTask(const AttachmentDownloadTask& attachmentDownloadTask) = 0;
    virtual void deleteAttachmentDownloadTask(qint64 attachmentId) = 0;
    // Ids without a task are passed over.
    virtual void deleteAttachmentDownloadTasksByAttachmentIds(const FlatSet<qint64>& attachmentIds) = 0;
    virtual AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() = 0;
    // Completed tasks whose file is missing or not a regular file, whose attachment is gone, or
    // whose file size differs from the attachment's; tasks in any other state are kept.
    virtual void deleteStaleCompletedAttachmentDownloadTasks() = 0;
};
