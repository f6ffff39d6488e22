#include "ClientType.h"

KORVEL_ENUMERATION_DEFINITIONS(ClientType, "Unexpected intValue:", ClientType::Unknown)
