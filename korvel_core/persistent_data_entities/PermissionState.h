#pragma once

// The state of one permission in one layer of the permission model.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_PERMISSION_STATE_VALUES(X) \
    X(Denied, 0)                          \
    X(Granted, 1)                         \
    X(Inherited, 2)

class PermissionState
{
    KORVEL_ENUMERATION(PermissionState, qint8, KORVEL_PERMISSION_STATE_VALUES)

    // Denied, Granted, Inherited; built once.
    static const QList<PermissionState>& allValues();

    // `other` unless it is Inherited, else this state. Folding the layers of a permission from
    // the most general to the most specific, starting from Inherited, gives the effective state.
    PermissionState overriddenBy(const PermissionState& other) const
    {
        return other.m_value == Inherited ? *this : other;
    }
};

#undef KORVEL_PERMISSION_STATE_VALUES
