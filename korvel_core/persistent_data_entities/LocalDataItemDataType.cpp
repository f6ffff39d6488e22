/*
 * Supplies the out-of-line definitions of the blob kinds through the shared macro.
 */
#include "LocalDataItemDataType.h"

KORVEL_ENUMERATION_DEFINITIONS(LocalDataItemDataType, "Unexpected value:", LocalDataItemDataType::Undefined)
