#pragma once

// Layers of room permission sets, lowest first, each with its restrictOnly flag, resolved into
// one set permission by permission (see PermissionStateChain). Request processing stacks the basic
// set of the room's type, the room's own set (restrictOnly) and the member's set. A plain value.

#include <persistent_data_entities/RoomPermissions.h>

#include <QList>

class RoomPermissionsChain
{
public:
    void append(const RoomPermissions& layer, bool restrictOnly);
    // All Inherited without layers.
    RoomPermissions resolve() const;

private:
    QList<RoomPermissions> m_layers;
    QList<bool> m_restrictOnlyFlags;
};
