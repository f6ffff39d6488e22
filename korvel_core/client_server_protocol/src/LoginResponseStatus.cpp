/*
 * Defines the login status enumeration's shared operations, with UnknownError as fallback.
 */
#include "LoginResponseStatus.h"

KORVEL_ENUMERATION_DEFINITIONS(LoginResponseStatus, "Unexpected value:", LoginResponseStatus::UnknownError)
