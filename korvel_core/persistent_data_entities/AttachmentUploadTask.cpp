#include "AttachmentUploadTask.h"

QString AttachmentUploadTask::toString() const
{
    return AttachmentTransferTask::toString(KORVEL_SHORT_CLASS_NAME);
}
