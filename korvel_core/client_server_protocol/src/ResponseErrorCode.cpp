/*
 * Defines the error code's operations, with CommonError for unknown values.
 */
#include "ResponseErrorCode.h"

namespace client_server_protocol
{
KORVEL_ENUMERATION_DEFINITIONS(ResponseErrorCode, "Unexpected value:", ResponseErrorCode::CommonError)
}
