/*
 * Expands the definitions macro that goes with the class's KORVEL_ENUMERATION declaration.
 */
#include "PushTokenServerErrorCode.h"

namespace push_notification_sender_impl
{
KORVEL_ENUMERATION_DEFINITIONS(PushTokenServerErrorCode, "Unhandled case:", PushTokenServerErrorCode::UnknownError)
}
