/*
 * Expands the message type enumeration's out-of-line definitions, with Regular as last argument.
 */
#include "TextMessageType.h"

KORVEL_ENUMERATION_DEFINITIONS(TextMessageType, "Unexpected value:", TextMessageType::Regular)
