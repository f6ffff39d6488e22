/*
 * Generates RoomType's out-of-line definitions by macro, with Private as the value argument.
 */
#include "RoomType.h"

KORVEL_ENUMERATION_DEFINITIONS(RoomType, "Unexpected value:", RoomType::Private)
