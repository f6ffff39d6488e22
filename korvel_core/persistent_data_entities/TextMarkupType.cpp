/*
 * Expands the markup enumeration's out-of-line definitions, with TextPlain as last argument.
 */
#include "TextMarkupType.h"

KORVEL_ENUMERATION_DEFINITIONS(TextMarkupType, "Unexpected value:", TextMarkupType::TextPlain)
