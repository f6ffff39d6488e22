#include "AttachmentDownloadTaskState.h"

KORVEL_ENUMERATION_DEFINITIONS(AttachmentDownloadTaskState, "Unexpected value:", AttachmentDownloadTaskState::Active)
