#include <persistent_data_entities/UserSet.h>

#include <persistent_data_entities/EntitySetUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace
{
qint64 keyOf(const User& user)
{
    return user.userId();
}
}

UserSet::UserSet(const QList<User>& users) : m_list(users)
{
    EntitySetUtil::normalize(m_list, keyOf);
}

User UserSet::findUserByUserId(qint64 userId) const
{
    return EntitySetUtil::find(m_list, keyOf, userId);
}

void UserSet::insertOrReplace(const User& user)
{
    EntitySetUtil::insertOrReplace(m_list, keyOf, user);
}

void UserSet::removeByUserId(qint64 userId)
{
    EntitySetUtil::remove(m_list, keyOf, userId);
}

FlatSet<qint64> UserSet::userIds() const
{
    return EntitySetUtil::ids(m_list, keyOf);
}

UserSet UserSet::usersByAdminRole(bool isAdmin) const
{
    UserSet result;
    for (const User& user : m_list) {
        if (user.isAdmin() == isAdmin)
            result.insertOrReplace(user);
    }
    return result;
}

UserSet UserSet::usersByUserIds(const FlatSet<qint64>& userIds) const
{
    return UserSet(EntitySetUtil::withIdsIn(m_list, keyOf, userIds));
}

QString UserSet::toString() const
{
    return EntitySetUtil::toString(KORVEL_SHORT_CLASS_NAME, m_list,
                                  [](const User& user) { return QString::number(user.userId()); });
}
