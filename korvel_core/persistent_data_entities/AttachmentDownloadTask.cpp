#include "AttachmentDownloadTask.h"

QString AttachmentDownloadTask::toString() const
{
    return AttachmentTransferTask::toString(KORVEL_SHORT_CLASS_NAME);
}
