#pragma once

// The attachment upload tasks: at most one per attachment, created only for a stored attachment,
// replaced, deleted one by one or for a set of attachments, and listed.
// Main thread only; see Engine.h for the rules every sub-engine follows.

#include <QList>
#include <QObject>

#include <persistent_data_entities/FlatSet.h>

class AttachmentUploadTask;

class AttachmentUploadTaskEngine : public QObject
{
public:
    explicit AttachmentUploadTaskEngine(QObject* parent);

    virtual void createAttachmentUploadTask(const AttachmentUploadTask& attachmentUploadTask) = 0;
    virtual void updateAttachmentUploadTask(const AttachmentUploadTask& attachmentUploadTask) = 0;
    virtual void deleteAttachmentUploadTask(qint64 attachmentId) = 0;
    // Ids without a task are passed over.
    virtual void deleteAttachmentUploadTasksByAttachmentIds(const FlatSet<qint64>& attachmentIds) = 0;
    virtual AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) = 0;
    virtual QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() = 0;
};
