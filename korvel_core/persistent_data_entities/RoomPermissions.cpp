#include "RoomPermissions.h"

#include <persistent_data_entities/RoomPermissionsChain.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace
{
constexpr const char* kFieldNames[] = {KORVEL_ROOM_PERMISSIONS_FIELDS(KORVEL_PERMISSION_FIELD_NAME)};
static_assert(std::size(kFieldNames) == RoomPermissions::kCount);
}

const RoomPermissions& RoomPermissions::allDenied()
{
    static const RoomPermissions set(States(PermissionState::Denied));
    return set;
}

const RoomPermissions& RoomPermissions::allGranted()
{
    static const RoomPermissions set(States(PermissionState::Granted));
    return set;
}

RoomPermissions RoomPermissions::fromByteArray(const QByteArray& bytes)
{
    RoomPermissions set;
    fromByteArray(bytes, &set);
    return set;
}

bool RoomPermissions::fromByteArray(const QByteArray& bytes, RoomPermissions* out)
{
    if (!States::fromArgMapBytes(bytes, &out->m_states)) {
        qCritical() << "ArgMap::fromByteArray failed";
        return false;
    }
    return true;
}

QByteArray RoomPermissions::toByteArray() const
{
    return m_states.toByteArray();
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
    if (!fromByteArray(storedBytes, &stored)) {
        qCritical() << "Stored basic room permissions are unreadable; all of them are denied";
        return allDenied();
    }
    return merge({{allGranted(), false}, {stored, false}});
}

QString RoomPermissions::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    for (int key = 1; key <= kCount; ++key)
        builder.add(QStringLiteral("m_%1").arg(QLatin1StringView(kFieldNames[key - 1])), state(key).intValue());
    return builder.toString();
}
