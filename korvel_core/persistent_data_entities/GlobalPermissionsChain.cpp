/*
 * Gathers permission layers in append order and delegates merging to PermissionStateChain, passing
 * one false flag per layer.
 */
#include "GlobalPermissionsChain.h"

#include <persistent_data_entities/PermissionStateChain.h>

void GlobalPermissionsChain::append(const GlobalPermissions& layer)
{
    m_layers.append(layer);
}

GlobalPermissions GlobalPermissionsChain::resolve() const
{
    return PermissionStateChain::resolveEach(m_layers, QList<bool>(m_layers.size(), false));
}
