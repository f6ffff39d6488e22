#pragma once

// The state of a user account; stored as its number in the user table.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_USER_STATUS_VALUES(X) \
    X(Active, 0)                     \
    X(Suspended, 1)                  \
    X(DeletionInProgress, 2)

class UserStatus
{
    KORVEL_ENUMERATION(UserStatus, qint8, KORVEL_USER_STATUS_VALUES)

    // The three statuses in number order; built once.
    static const QList<UserStatus>& allValues();

    // Whether an account may move from this status to `newValue`: Active only from Suspended,
    // Suspended from Active or DeletionInProgress, DeletionInProgress from anything else. A change
    // to the same status is never allowed; an unknown `newValue` is logged and refused.
    bool isTransitionAllowed(Value newValue) const;
};

#undef KORVEL_USER_STATUS_VALUES
