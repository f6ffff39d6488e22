/*
 * Generates the enumeration's shared function definitions, with UnspecifiedError as their
 * fallback.
 */
#include "UserSelfRegistrationError.h"

namespace client_server_protocol
{
KORVEL_ENUMERATION_DEFINITIONS(UserSelfRegistrationError, "Unhandled case:",
                               UserSelfRegistrationError::UnspecifiedError)
}
