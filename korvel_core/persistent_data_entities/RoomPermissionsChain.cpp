/*
 * Keeps two parallel lists, one entry per layer in each, and hands both to PermissionStateChain,
 * which does the resolving.
 */
#include "RoomPermissionsChain.h"

#include <persistent_data_entities/PermissionStateChain.h>

void RoomPermissionsChain::append(const RoomPermissions& layer, bool restrictOnly)
{
    m_layers.append(layer);
    m_restrictOnlyFlags.append(restrictOnly);
}

RoomPermissions RoomPermissionsChain::resolve() const
{
    return PermissionStateChain::resolveEach(m_layers, m_restrictOnlyFlags);
}
