#pragma once

// The presence a user shows to others (there is no number 4).
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_PRESENCE_STATUS_VALUES(X) \
    X(Undefined, 0)                      \
    X(Offline, 1)                        \
    X(Available, 2)                      \
    X(Away, 3)                           \
    X(BusyWorking, 5)                    \
    X(Sleeping, 6)                       \
    X(BusyMeeting, 7)

class PresenceStatus
{
    KORVEL_ENUMERATION(PresenceStatus, qint8, KORVEL_PRESENCE_STATUS_VALUES)
};

#undef KORVEL_PRESENCE_STATUS_VALUES
