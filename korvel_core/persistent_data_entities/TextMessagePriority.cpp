/*
 * Expands the priority enumeration's out-of-line definitions, with Normal as last argument.
 */
#include "TextMessagePriority.h"

KORVEL_ENUMERATION_DEFINITIONS(TextMessagePriority, "Unexpected value:", TextMessagePriority::Normal)
