#pragma once

// Why a call ended (CallEndedEvent), as the call manager decides it and prints it in its log
// lines. One signed byte on the wire. Failed is the fallback of fromInt, so a reason this server
// does not know still ends the call on the client. A plain value; see Enumeration.h.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_CALL_END_REASON_VALUES(X) \
    X(Failed, 0)                         \
    X(RemoteEnded, 1)                    \
    X(Canceled, 2)                       \
    X(Declined, 3)                       \
    X(AnsweredElsewhere, 4)              \
    X(DeclinedElsewhere, 5)              \
    X(Unanswered, 6)

namespace client_server_protocol
{
class CallEndReason
{
    KORVEL_ENUMERATION(CallEndReason, qint32, KORVEL_CALL_END_REASON_VALUES)
};
}

#undef KORVEL_CALL_END_REASON_VALUES
