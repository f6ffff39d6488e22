#pragma once

// An attachment upload under way: the attachment, the local file and the transfer's state, as the
// upload task table stores it. A copyable value; the default is the null task.
// No locks: a thread uses its own copy.

#include <persistent_data_entities/AttachmentUploadTaskState.h>
#include <persistent_data_entities/AttachmentTransferTask.h>

class AttachmentUploadTask : public AttachmentTransferTask<AttachmentUploadTaskState>
{
public:
    using AttachmentTransferTask::AttachmentTransferTask;

    QString toString() const;
};
