#include "AttachmentUploadTaskState.h"

KORVEL_ENUMERATION_DEFINITIONS(AttachmentUploadTaskState, "Unexpected value:", AttachmentUploadTaskState::Active)
