/*
 * Lists the account statuses and decides which moves between them are allowed, from the current
 * and the requested value alone.
 */
#include "UserStatus.h"

KORVEL_ENUMERATION_DEFINITIONS(UserStatus, "Unexpected intValue:", UserStatus::Suspended)

const QList<UserStatus>& UserStatus::allValues()
{
    static const QList<UserStatus> values = enumeration_impl::valuesOf<UserStatus>(s_entries);
    return values;
}

bool UserStatus::isTransitionAllowed(Value newValue) const
{
    // An account in deletion cannot go straight to Active; it has to become Suspended first.
    switch (newValue) {
    case Active:
        return m_value == Suspended;
    case Suspended:
        return m_value == Active || m_value == DeletionInProgress;
    case DeletionInProgress:
        return m_value != DeletionInProgress;
    }
    qCritical() << "Unexpected newValue:" << int(newValue);
    return false;
}
