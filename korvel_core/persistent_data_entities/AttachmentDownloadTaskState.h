#pragma once

// The state of an attachment download that is under way, as the task table stores it.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_ATTACHMENT_DOWNLOAD_TASK_STATE_VALUES(X) \
    X(Active, 1)                                        \
    X(Paused, 2)                                        \
    X(Completed, 3)

class AttachmentDownloadTaskState
{
    KORVEL_ENUMERATION(AttachmentDownloadTaskState, qint8, KORVEL_ATTACHMENT_DOWNLOAD_TASK_STATE_VALUES)
};

#undef KORVEL_ATTACHMENT_DOWNLOAD_TASK_STATE_VALUES
