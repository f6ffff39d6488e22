/*
 * Generates CallEndReason's member definitions by macro, including the texts it logs.
 */
#include "CallEndReason.h"

namespace client_server_protocol
{
KORVEL_ENUMERATION_DEFINITIONS_WITH_NAME_LOG_TEXT(CallEndReason, "Unexpected CallEndReason value:", CallEndReason::Failed,
                                                  "Unhandled m_value:")
}
