/*
 * Supplies the enumeration's out-of-line definitions, with UnknownError as the fallback value.
 */
#include "AppendAttachmentChunkError.h"

KORVEL_ENUMERATION_DEFINITIONS(AppendAttachmentChunkError, "Unexpected value:", AppendAttachmentChunkError::UnknownError)
