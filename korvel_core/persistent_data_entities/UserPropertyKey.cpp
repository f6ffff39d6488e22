#include "UserPropertyKey.h"

KORVEL_ENUMERATION_DEFINITIONS(UserPropertyKey, "Unexpected intValue:", UserPropertyKey::Undefined)

const QList<UserPropertyKey>& UserPropertyKey::allValues()
{
    static const QList<UserPropertyKey> values = enumeration_impl::valuesOf<UserPropertyKey>(s_entries);
    return values;
}
