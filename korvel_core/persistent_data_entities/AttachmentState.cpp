#include "AttachmentState.h"

KORVEL_ENUMERATION_DEFINITIONS(AttachmentState, "Unexpected intValue:", AttachmentState::Initial)
