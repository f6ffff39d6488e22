#pragma once

// An attachment download under way: the attachment, the local file and the transfer's state, as the
// download task table stores it. A copyable value; the default is the null task.
// No locks: a thread uses its own copy.

#include <persistent_data_entities/AttachmentDownloadTaskState.h>
#include <persistent_data_entities/AttachmentTransferTask.h>

class AttachmentDownloadTask : public AttachmentTransferTask<AttachmentDownloadTaskState>
{
public:
    using AttachmentTransferTask::AttachmentTransferTask;

    QString toString() const;
};
