#pragma once

// The state of an attachment upload that is under way, as the task table stores it.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_ATTACHMENT_UPLOAD_TASK_STATE_VALUES(X) \
    X(Active, 1)                                      \
    X(Paused, 2)

class AttachmentUploadTaskState
{
    KORVEL_ENUMERATION(AttachmentUploadTaskState, qint8, KORVEL_ATTACHMENT_UPLOAD_TASK_STATE_VALUES)
};

#undef KORVEL_ATTACHMENT_UPLOAD_TASK_STATE_VALUES
