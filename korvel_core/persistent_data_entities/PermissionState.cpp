/*
 * Expands the shared enumeration code for the type and builds its list of states once, on first
 * use.
 */
#include "PermissionState.h"

KORVEL_ENUMERATION_DEFINITIONS(PermissionState, "Unexpected intValue:", PermissionState::Inherited)

const QList<PermissionState>& PermissionState::allValues()
{
    static const QList<PermissionState> values = enumeration_impl::valuesOf<PermissionState>(s_entries);
    return values;
}
