/*
 * Generates the catalogue's out-of-line definitions, with Unknown as the fallback value.
 */
#include "NetworkMessageType.h"

namespace korvel_server_control_protocol
{
KORVEL_ENUMERATION_DEFINITIONS(NetworkMessageType, "Unexpected value:", NetworkMessageType::Unknown)
}
