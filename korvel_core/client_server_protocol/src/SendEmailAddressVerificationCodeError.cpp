/*
 * Defines the enumeration's operations, with UnspecifiedError for a value outside the table.
 */
#include "SendEmailAddressVerificationCodeError.h"

namespace client_server_protocol
{
KORVEL_ENUMERATION_DEFINITIONS(SendEmailAddressVerificationCodeError, "Unhandled case:",
                               SendEmailAddressVerificationCodeError::UnspecifiedError)
}
