/*
 * Expands the shared enumeration code for presence, passing Undefined where PermissionState passes
 * Inherited.
 */
#include "PresenceStatus.h"

KORVEL_ENUMERATION_DEFINITIONS_WITH_NAME_LOG_TEXT(PresenceStatus,
                                                  "Unexpected intValue:",
                                                  PresenceStatus::Undefined,
                                                  "Unhandled case:")
