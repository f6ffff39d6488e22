#pragma once

// Layers of global permission sets, lowest first, resolved into one set: each permission takes
// the state of its highest layer that is not Inherited. No layer restricts. A plain value.

#include <persistent_data_entities/GlobalPermissions.h>

#include <QList>

class GlobalPermissionsChain
{
public:
    void append(const GlobalPermissions& layer);
    // All Inherited without layers.
    GlobalPermissions resolve() const;

private:
    QList<GlobalPermissions> m_layers;
};
