/*
 * Generates ServerPropertyType's out-of-line definitions by macro, with Undefined as the value
 * argument.
 */
#include "ServerPropertyType.h"

KORVEL_ENUMERATION_DEFINITIONS(ServerPropertyType, "Unexpected value:", ServerPropertyType::Undefined)
