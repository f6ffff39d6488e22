/*
 * Reads room permission sets from bytes and merges layers of them. Both readers go through
 * readStored and differ in what a present but unknown state becomes; merging passes the layers to
 * a chain in list order.
 */
#include "RoomPermissions.h"

#include <persistent_data_entities/RoomPermissionsChain.h>

namespace
{
constexpr const char* kFieldNames[] = {KORVEL_ROOM_PERMISSIONS_FIELDS(KORVEL_PERMISSION_FIELD_NAME)};
static_assert(std::size(kFieldNames) == RoomPermissions::kCount);
}

bool RoomPermissions::fromByteArray(const QByteArray& bytes, RoomPermissions* out)
{
    return readStored(bytes, out, UnknownState::Inherited);
}

bool RoomPermissions::readStored(const QByteArray& bytes, RoomPermissions* out, UnknownState unknown)
{
    if (!readArgMap(bytes, out, unknown)) {
        qCritical() << "ArgMap::fromByteArray failed";
        return false;
    }
    return true;
}

RoomPermissions RoomPermissions::merge(const QList<Layer>& layers)
{
    RoomPermissionsChain chain;
    for (const auto& [set, restrictOnly] : layers)
        chain.append(set, restrictOnly);
    return chain.resolve();
}

RoomPermissions RoomPermissions::basicFromByteArray(const QByteArray& storedBytes)
{
    RoomPermissions stored;
    if (!readStored(storedBytes, &stored, UnknownState::Denied)) {
        qCritical() << "Stored basic room permissions are unreadable; all of them are denied";
        // The failed read left the set all Inherited, and merging that over allGranted would grant
        // all 24 permissions.
        return allDenied();
    }
    // Granted under a stored Inherited gives Granted; under a stored Denied it gives Denied.
    return merge({{allGranted(), false}, {stored, false}});
}

QString RoomPermissions::toString() const
{
    return debugText(KORVEL_SHORT_CLASS_NAME, kFieldNames, "", false);
}
