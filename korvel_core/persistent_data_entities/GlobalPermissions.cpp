/*
 * Reads permission sets from either byte form and merges layers of them. Both public readers share
 * readEitherForm and differ in what a present key with an unknown state becomes: Inherited for an
 * ordinary layer, Denied for the stored basic set. Merging is left to GlobalPermissionsChain,
 * which gets the layers in list order, so the order decides which state wins.
 */
#include "GlobalPermissions.h"

#include <persistent_data_entities/GlobalPermissionsChain.h>
#include <qtaux_core/serialization/ArgList.h>

namespace
{
// Names and accessors come from one field list, so they cannot drift apart; the assertion ties its
// length to kCount.
constexpr const char* kFieldNames[] = {KORVEL_GLOBAL_PERMISSIONS_FIELDS(KORVEL_PERMISSION_FIELD_NAME)};
static_assert(std::size(kFieldNames) == GlobalPermissions::kCount);

// The two switches of the older form, or false when the bytes are not that form.
bool readTwoSwitchForm(const QByteArray& bytes, GlobalPermissions* out)
{
    ArgList list;
    bool canCreatePrivateRoom = false;
    bool canCreatePublicRoom = false;
    if (!ArgList::fromByteArray(bytes, &list) || !list.read(0, &canCreatePrivateRoom)
        || !list.read(1, &canCreatePublicRoom))
        return false;
    // Starting from allGranted fills the five permissions this form does not carry.
    GlobalPermissions read = GlobalPermissions::allGranted();
    read.setCanCreatePrivateRoom(canCreatePrivateRoom ? PermissionState::Granted : PermissionState::Denied);
    read.setCanCreatePublicRoom(canCreatePublicRoom ? PermissionState::Granted : PermissionState::Denied);
    *out = read;
    return true;
}
}

bool GlobalPermissions::fromByteArray(const QByteArray& bytes, GlobalPermissions* out)
{
    return readEitherForm(bytes, out, UnknownState::Inherited);
}

bool GlobalPermissions::readEitherForm(const QByteArray& bytes, GlobalPermissions* out, UnknownState unknown)
{
    // An ArgMap starts with an Int16 key, never a Bool, so the two forms cannot be confused.
    if (readTwoSwitchForm(bytes, out))
        return true;
    if (!readArgMap(bytes, out, unknown)) {
        qCritical() << "ArgMap::fromByteArray failed";
        return false;
    }
    return true;
}

GlobalPermissions GlobalPermissions::merge(const QList<GlobalPermissions>& layers)
{
    GlobalPermissionsChain chain;
    for (const GlobalPermissions& layer : layers)
        chain.append(layer);
    return chain.resolve();
}

GlobalPermissions GlobalPermissions::basicFromByteArray(const QByteArray& storedBytes)
{
    GlobalPermissions stored;
    // Unknown states must be Denied here: as Inherited they would turn into Granted in the merge
    // below.
    if (!readEitherForm(storedBytes, &stored, UnknownState::Denied)) {
        qCritical() << "Stored basic global permissions are unreadable; all of them are denied";
        return allDenied();
    }
    // With key 4 stored as Denied and key 5 as Inherited, the result has 4 Denied and 5 Granted.
    return merge({allGranted(), stored});
}

QString GlobalPermissions::toString() const
{
    return debugText(KORVEL_SHORT_CLASS_NAME, kFieldNames, ".name()", true);
}
